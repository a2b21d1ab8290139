#pragma once
// Test fixtures for windows: answering modal dialogs and finding children.
#include "testsupport.h"

#include "platform/report/reportcontrol.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QTest>
#include <functional>

class QLineEdit;
class QSize;
class QTableView;
#include <memory>

namespace vl {
class frmMain;
}

namespace vl::test {

// Runs act on the next modal dialog that opens (checked every 10 ms), within
// the deadline; past it the test fails and open modal dialogs are rejected.
// A check that fails in act rejects the dialog it was given.
void onNextModal(std::function<void(QWidget*)> act, int deadlineMs = 5000);

// Rejects every visible modal dialog (the ones a test left open).
void closeModals();

// Answers the print control's preview and printer choice, counting them: a
// preview (its title and whether it was asked maximised) is painted into a
// PDF file in dir and answers whether that painting worked; the printer
// choice is always cancelled.
class RecordingFrontEnd : public report::ReportFrontEnd {
public:
    bool preview(const QString& title, bool maximised, const report::RenderFunction& render, QString*) override;
    report::ChosenPrinter choosePrinter(const QString&) override;
    bool print(QPagedPaintDevice*, const QString&, const report::RenderFunction&, QString*) override { return false; }
    QTemporaryDir dir;
    QStringList titles;
    bool maximised = false;
    bool painted = false;
    int choices = 0;
};

// What a user picks in the real print dialog: "Print to File (PDF)" into
// the file, the copies (collated or not), pages from..to when from is
// above 0, and "Print in reverse order".
struct PdfPrintChoice {
    QString file;
    int copies = 1;
    int from = 0;
    int to = 0;
    bool collate = true;
    bool reverse = false;
};
// Works the print dialog (a QPrintDialog) through its own controls as a user
// would and presses Print; answers its result code. The Properties button,
// with paper, orientation and margins, must not be offered, as the templates
// fix them: the test fails when it is. Rejects any other dialog.
int workPrintDialog(QDialog* dialog, const PdfPrintChoice& choice);

// The open cell editor of a grid's view (a closed one may wait for its
// deletion); null when none is open.
QLineEdit* cellEditor(QTableView* view);
// Types into the current cell as a user does: the first key opens the
// editor, the rest go into it.
void typeIntoCell(QTableView* view, const QString& text);

// Finds a child widget by objectName or fails the test.
template <class T>
T* child(QWidget* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

// Clicks the named push button, failing the test when it is missing or
// disabled.
void clickEnabled(QWidget* parent, const char* name);

// The display texts of one column of a model, top to bottom.
QStringList columnTexts(const QAbstractItemModel* model, int column);

// Deletes every loaded window, the windows a test left open; one that went
// with another one before its turn is passed over.
void deleteLoadedWindows();
// How many loaded forms have this objectName.
int loadedFormsNamed(const QString& name);

// A window test on one program folder for the whole class (m_folder), with
// scripted messages for each test function (m_msgs) and every loaded window
// deleted after it. fillClass() runs once the folder is open, fillEach()
// before each test function once the messages are installed, closeEach()
// after the windows are deleted.
class WindowTest : public QObject {
    Q_OBJECT
protected:
    virtual void fillClass() {}
    virtual void fillEach() {}
    virtual void closeEach() {}
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageScope> m_msgs;
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
};

// The real main window of the program, shown at the given size for one test
// and deleted (and no longer the main window) with the scope.
class MainWindowScope {
public:
    explicit MainWindowScope(QSize size);
    ~MainWindowScope();
    MainWindowScope(const MainWindowScope&) = delete;
    MainWindowScope& operator=(const MainWindowScope&) = delete;
    frmMain* operator->() const { return get(); }
    frmMain* get() const;

private:
    QPointer<frmMain> m_main;
};

// Opens window W on the record (a new one without a key) and answers it.
template <class W>
W* showForm(const QString& key = {})
{
    W::ShowForm(key);
    return W::instance();
}

// A test class Base whose stopEach() first deletes every loaded window and
// checks that the window under test, W, went with them.
template <class Base, class W>
class WindowsClosedTest : public Base {
protected:
    void stopEach() override
    {
        deleteLoadedWindows();
        QVERIFY(!W::instance());
        Base::stopEach();
    }
};

} // namespace vl::test
