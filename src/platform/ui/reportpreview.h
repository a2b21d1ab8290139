#pragma once
// The windows' side of the report print control: the preview window, the
// printer choice dialog and printing on a printer. Each asks the dialog hook
// first, so tests and scripted runs answer them without a window:
//   "ReportPreview" (title, maximised): an answer is the path of a PDF file
//       that receives the preview's drawing, or empty text for none;
//   "SelectPrinter": the printer's name, empty text when cancelled;
//   "PrintReport" (printerName, title): the path of a PDF file that receives
//       the printed pages, or empty text for none.
#include "platform/report/reportcontrol.h"

namespace vl {

class QtReportFrontEnd : public report::ReportFrontEnd {
public:
    bool preview(const QString& title, bool maximised, const report::RenderFunction& render,
                 QString* error) override;
    QString choosePrinter() override;
    bool print(const QString& printerName, const QString& title, const report::RenderFunction& render,
               QString* error) override;
};

// Installs the front end above for every report print control.
void installQtReportFrontEnd();

} // namespace vl
