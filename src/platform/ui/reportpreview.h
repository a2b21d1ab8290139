#pragma once
// The windows' side of the report print control: the preview window, the
// printer choice dialog and printing on a printer. The first two ask the
// dialog hook first, so tests and scripted runs answer them without a window:
//   "ReportPreview" (title, maximised): an answer is the path of a PDF file
//       that receives the preview's drawing, or empty text for none;
//   "SelectPrinter" (title): empty text when cancelled, otherwise the path of
//       the PDF file the chosen printer writes.
// Without an answer the real dialogs are shown through runDialog (the
// dialog seam), and the printer goes to the print step exactly as the print
// dialog set it up. Templates fix paper, orientation and margins, so neither
// the print dialog nor the preview offers them.
#include "platform/report/reportcontrol.h"

#include <QDialog>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace vl {

class QtReportFrontEnd : public report::ReportFrontEnd {
public:
    bool preview(const QString& title, bool maximised, const report::RenderFunction& render,
                 QString* error) override;
    report::ChosenPrinter choosePrinter(const QString& title) override;
    bool print(QPagedPaintDevice* printer, const QString& title, const report::RenderFunction& render,
               QString* error) override;
};

// Installs the front end above for every report print control.
void installQtReportFrontEnd();

// The preview window ("frmReportPreview"): the report's pages under a
// button row, "&Print" first with the focus (also Ctrl+P); Tab walks the
// buttons and the pages, and Return or Space presses the button with the
// focus (the window has no default button). Print asks for a printer
// and prints there; the window then closes, accepted when the print was
// done. A cancelled printer choice leaves the preview open.
class ReportPreviewWindow : public QDialog {
    Q_OBJECT
public:
    ReportPreviewWindow(const QString& title, const report::RenderFunction& render, QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    QPushButton* printButton() const { return m_print; }
    QPrintPreviewWidget* pages() const { return m_pages; }
    // False with a message when a page could not be drawn or the print failed.
    bool succeeded(QString* error) const;

private:
    void printReport();
    void showPage();

    QString m_title;
    report::RenderFunction m_render;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_pages = nullptr;
    QPushButton* m_print = nullptr;
    QLabel* m_pageLabel = nullptr;
    bool m_drawn = true;
    QString m_error;
};

} // namespace vl
