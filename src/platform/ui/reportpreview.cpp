#include "platform/ui/reportpreview.h"

#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace vl {

namespace {

// Paints into a PDF file when a hook answered with a path.
bool renderToPdf(const QString& path, const QString& title, const report::RenderFunction& render, QString* error)
{
    if (path.isEmpty())
        return true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title);
    if (!render(&printer)) {
        *error = QStringLiteral("Cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

bool QtReportFrontEnd::preview(const QString& title, bool maximised, const report::RenderFunction& render,
                               QString* error)
{
    DialogRequest request;
    request.kind = QStringLiteral("ReportPreview");
    request.title = title;
    request.args = {{QStringLiteral("maximised"), maximised}};
    if (const auto hooked = askDialogHook(request))
        return renderToPdf(*hooked, title, render, error);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintPreviewDialog dlg(&printer, QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("frmReportPreview"));
    forms::add(&dlg);
    dlg.setWindowTitle(title);
    bool ok = true;
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter* p) {
        if (!render(p))
            ok = false;
    });
    if (maximised)
        dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
    if (!ok)
        *error = QStringLiteral("The report could not be drawn");
    return ok;
}

QString QtReportFrontEnd::choosePrinter()
{
    DialogRequest request;
    request.kind = QStringLiteral("SelectPrinter");
    request.title = QStringLiteral("Print");
    if (const auto hooked = askDialogHook(request))
        return *hooked;

    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("dlgPrinter"));
    forms::add(&dlg);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return printer.printerName();
}

bool QtReportFrontEnd::print(const QString& printerName, const QString& title, const report::RenderFunction& render,
                             QString* error)
{
    DialogRequest request;
    request.kind = QStringLiteral("PrintReport");
    request.title = title;
    request.args = {{QStringLiteral("printerName"), printerName}};
    if (const auto hooked = askDialogHook(request))
        return renderToPdf(*hooked, title, render, error);

    QPrinter printer(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution);
    printer.setDocName(title);
    if (!printer.isValid()) {
        *error = QStringLiteral("The printer %1 is not available").arg(printerName);
        return false;
    }
    if (!render(&printer)) {
        *error = QStringLiteral("The report could not be printed on %1").arg(printerName);
        return false;
    }
    return true;
}

void installQtReportFrontEnd()
{
    report::installReportFrontEnd(std::make_shared<QtReportFrontEnd>());
}

} // namespace vl
