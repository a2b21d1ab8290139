#pragma once
// Small changes to a widget's own font.

class QWidget;

namespace vl::ui {

// Shows the widget's text in the bold form of its font.
void SetBold(QWidget* widget);

} // namespace vl::ui
