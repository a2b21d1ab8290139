/*
 * Drives Qt widgets for the window tests. It fills the print dialog with a PDF choice, acts on the
 * next modal dialog found by polling, types into grid cells and records the previews a front end
 * renders. WindowTest keeps one program folder for the whole test class and a fresh message scope
 * for each test, and it deletes every loaded window after each test.
 */
#include "uitestsupport.h"

#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "shell/ui/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace vl::test {

namespace {
// A control of the print dialog by its name, or a failed test.
template <class T>
T* dialogPart(QWidget* dialog, const char* name)
{
    // findChild searches the whole dialog by object name; a missing control fails the test and
    // answers null.
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        QTest::qFail(qPrintable(QStringLiteral("the print dialog has no %1").arg(QLatin1String(name))), __FILE__,
                     __LINE__);
    return w;
}
} // namespace

int workPrintDialog(QDialog* dialog, const PdfPrintChoice& choice)
{
    auto* dlg = qobject_cast<QPrintDialog*>(dialog);
    if (!dlg) {
        QTest::qFail("the dialog is not the print dialog", __FILE__, __LINE__);
        return QDialog::Rejected;
    }
    // The dialog is shown first, because isVisible() on its buttons is false while the dialog is
    // hidden.
    dlg->show();
    auto* printers = dialogPart<QComboBox>(dlg, "printers");
    auto* file = dialogPart<QLineEdit>(dlg, "filename");
    auto* copies = dialogPart<QSpinBox>(dlg, "copies");
    auto* collate = dialogPart<QCheckBox>(dlg, "collate");
    auto* reverse = dialogPart<QCheckBox>(dlg, "reverse");
    auto* range = dialogPart<QRadioButton>(dlg, "printRange");
    auto* from = dialogPart<QSpinBox>(dlg, "from");
    auto* to = dialogPart<QSpinBox>(dlg, "to");
    auto* buttons = dlg->findChild<QDialogButtonBox*>();
    // Each missing control except the button box has already failed the test in dialogPart;
    // rejecting returns control to the caller instead of leaving the dialog waiting.
    if (!printers || !file || !copies || !collate || !reverse || !range || !from || !to || !buttons || !buttons->button(QDialogButtonBox::Ok)) {
        dlg->reject();
        return dlg->result();
    }
    if (auto* properties = dlg->findChild<QPushButton*>(QStringLiteral("properties")); properties &&
                                                                                        properties->isVisible()) {
        QTest::qFail("the print dialog offers the page set-up", __FILE__, __LINE__);
        dlg->reject();
        return dlg->result();
    }
    // The PDF printer is picked by the text it shows in the printer list.
    const int pdf = printers->findText(QStringLiteral("Print to File (PDF)"));
    if (pdf < 0) {
        QTest::qFail("the print dialog has no PDF printer", __FILE__, __LINE__);
        dlg->reject();
        return dlg->result();
    }
    printers->setCurrentIndex(pdf);
    file->setText(choice.file);
    copies->setValue(choice.copies);
    collate->setChecked(choice.collate);
    if (choice.reverse && !reverse->isEnabled()) {
        QTest::qFail("the print dialog does not offer reverse order", __FILE__, __LINE__);
        dlg->reject();
        return dlg->result();
    }
    reverse->setChecked(choice.reverse);
    // A from of 0 leaves the print range as the dialog had it.
    if (choice.from > 0) {
        range->setChecked(true);
        from->setValue(choice.from);
        to->setValue(choice.to);
    }
    // Clicking Ok accepts the dialog, so the result is Accepted unless the dialog refuses the
    // choice.
    buttons->button(QDialogButtonBox::Ok)->click();
    return dlg->result();
}

void closeModals()
{
    // Only visible modal dialogs are rejected; other top-level windows stay open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            d->reject();
}

bool RecordingFrontEnd::preview(const QString& title, bool asked, const report::RenderFunction& render, QString*)
{
    titles << title;
    maximised = asked;
    // Every preview paints into the same file in dir, which the next preview overwrites; the error
    // text argument is not written.
    QPdfWriter pdf(dir.filePath(QStringLiteral("preview.pdf")));
    painted = render(&pdf);
    return painted;
}

report::ChosenPrinter RecordingFrontEnd::choosePrinter(const QString&)
{
    // Each request is counted and answered with a default ChosenPrinter.
    ++choices;
    return {};
}

QLineEdit* cellEditor(QTableView* view)
{
    // The first visible line edit in the viewport is taken as the open cell editor.
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

void typeIntoCell(QTableView* view, const QString& text)
{
    // The first key goes to the view, where it should open the editor; the rest are typed into
    // that editor, so text must not be empty.
    QTest::keyClick(view, text[0].toLatin1());
    QLineEdit* e = cellEditor(view);
    QVERIFY(e);
    QTest::keyClicks(e, text.mid(1));
}

void onNextModal(std::function<void(QWidget*)> act, int deadlineMs)
{
    // The timer belongs to qApp so it outlives this call, and it fires inside the nested event
    // loop of the modal dialog; call this before the code that opens the modal.
    auto timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act = std::move(act), deadlineMs]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            // act runs once; the timer stops before it, so a slow act does not run twice.
            act(modal);
            // A check that failed in act closes the dialog, so that the test
            // ends instead of waiting on it.
            if (QTest::currentTestFailed() && modal->isVisible())
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
            return;
        }
        // After the deadline the test fails, and any modal dialog that opened late is rejected.
        if (clock->elapsed() > deadlineMs) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail("no modal dialog opened before the deadline", __FILE__, __LINE__);
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        }
    });
    timer->start();
}

void clickEnabled(QWidget* parent, const char* name)
{
    QPushButton* b = child<QPushButton>(parent, QString::fromLatin1(name));
    // The button's name serves as the failure message.
    QVERIFY2(b && b->isEnabled(), name);
    b->click();
}

QStringList columnTexts(const QAbstractItemModel* model, int column)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, column).data().toString();
    return out;
}

void deleteLoadedWindows()
{
    // Guarded pointers are taken first: when deleting one window deletes another with it, the
    // later entry reads null, and deleting null does nothing.
    QList<QPointer<QWidget>> left;
    for (QWidget* w : forms::loaded())
        left << w;
    for (const QPointer<QWidget>& w : left)
        delete w.data();
}


int loadedFormsNamed(const QString& name)
{
    int n = 0;
    for (QWidget* w : forms::loaded())
        n += w->objectName() == name;
    return n;
}

void WindowTest::initTestCase()
{
    // One folder serves every test function in the class.
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->isValid());
    fillClass();
}

void WindowTest::init()
{
    m_msgs = std::make_unique<MessageScope>();
    fillEach();
}

void WindowTest::cleanup()
{
    // Windows are deleted while the scripted messages are still in place, so anything they show on
    // closing is recorded instead of reaching a user.
    deleteLoadedWindows();
    closeEach();
    m_msgs.reset();
}

void WindowTest::cleanupTestCase()
{
    m_folder.reset();
}

MainWindowScope::MainWindowScope(QSize size) : m_main(new frmMain)
{
    m_main->resize(size);
    m_main->show();
}

frmMain* MainWindowScope::get() const
{
    return m_main.data();
}

MainWindowScope::~MainWindowScope()
{
    // If the window is already gone, data() is null and the delete does nothing; afterwards no
    // window remains registered as the main window.
    delete m_main.data();
    setMainWindow(nullptr);
}

} // namespace vl::test
