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

// What the dialog hook answers for a report dialog of the kind.
std::optional<QString> askHook(const QString& kind, const QString& title, const QVariantMap& args = {})
{
    DialogRequest request;
    request.kind = kind;
    request.title = title;
    request.args = args;
    return askDialogHook(request);
}

} // namespace

bool QtReportFrontEnd::preview(const QString& title, bool maximised, const report::RenderFunction& render,
                               QString* error)
{
    if (const auto hooked = askHook(QStringLiteral("ReportPreview"), title, {{QStringLiteral("maximised"), maximised}}))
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
    if (const auto hooked = askHook(QStringLiteral("SelectPrinter"), QStringLiteral("Print")))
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
    if (const auto hooked =
            askHook(QStringLiteral("PrintReport"), title, {{QStringLiteral("printerName"), printerName}}))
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
