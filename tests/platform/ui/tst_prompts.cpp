/*
 * Drives the program's modal prompts as a user would and checks their answers: the typed-input
 * prompt, the wait window, the folder chooser with its new-folder button, and the file dialog with
 * its filter conversion. test::onNextModal registers a callback that runs against the next modal
 * window while the prompt's call blocks. Each callback is therefore set before the call it drives,
 * and it copies what it reads into locals that the test compares after the call returns. Each
 * prompt first asks the installed dialog hook; HookScope puts one in for a test, and when the hook
 * answers, that answer is returned. test::MessageScope collects the message boxes shown meanwhile,
 * so they can be counted and read.
 */
#include "platform/appenv.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/folderchooser.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputprompt.h"
#include "platform/ui/placement.h"
#include "platform/ui/waitmessage.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vl;

namespace {

// Installs a hook for the life of the scope.
struct HookScope {
    // installDialogHook returns the hook it replaces, which is kept so it can be put back.
    explicit HookScope(DialogHook h) { previous = installDialogHook(std::move(h)); }
    // Restores the previous hook, so a test's hook never reaches the next test.
    ~HookScope() { installDialogHook(std::move(previous)); }
    DialogHook previous;
};

// Folder list entries carry their full path under Qt::UserRole; returns the first entry with that
// path, or null when there is none.
QListWidgetItem* dirItem(QListWidget* list, const QString& path)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == path)
            return list->item(i);
    return nullptr;
}

void clickDirItem(QWidget* dlg, const QString& path)
{
    auto* list = test::child<QListWidget>(dlg, QStringLiteral("Dir1"));
    QListWidgetItem* item = dirItem(list, path);
    QVERIFY2(item, qPrintable(QStringLiteral("no folder entry for ") + path));
    // Clicks the centre of the entry in the viewport, so the list reacts as it would to a real
    // click; a missing entry fails the test instead.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

QString openFolder(QWidget* dlg)
{
    // dlg must be the folder chooser; dirPath is the folder it has open, which can differ from the
    // highlighted entry.
    return static_cast<frmSelectFolder*>(dlg)->dirPath();
}

void click(QWidget* dlg, const char* name)
{
    // Finds the button by object name; that name is the failure message when the button is absent.
    auto* b = test::child<QPushButton>(dlg, QString::fromLatin1(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void getInputAsTyped_data()
    {
        QTest::addColumn<QString>("retType");
        QTest::addColumn<int>("retLen");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("finish"); // a key, or 0 to click Cancel
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cancelled");

        const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
        QTest::newRow("text") << "S" << 50 << "" << "Smith" << enter << "Smith" << false;
        // The default Ab shows selected; End moves past it, so the typed c is appended: Abc.
        QTest::newRow("default kept") << "S" << 50 << "Ab" << "c" << enter << "Abc" << false;
        // Type S drops apostrophes: O'Neil gives ONeil.
        QTest::newRow("apostrophe dropped") << "S" << 50 << "" << "O'Neil" << enter << "ONeil" << false;
        // U drops apostrophes and uppercases, and the limit of 10 is not reached: ab'c d gives ABC
        // D.
        QTest::newRow("apostrophe, upper") << "U" << 10 << "" << "ab'c d" << enter << "ABC D" << false;
        QTest::newRow("apostrophe, alpha") << "A" << 50 << "" << "'x'" << enter << "x" << false;
        // Lower-case n works as N: only digits stay, so 1a.2'3 gives 123, and the letters of the
        // default abc do not appear in the answer.
        QTest::newRow("numeric lower case") << "n" << 5 << "abc" << "1a.2'3" << enter << "123" << false;
        // A numeric default is kept: 42 followed by 7 gives 427.
        QTest::newRow("numeric default") << "N" << 5 << "42" << "7" << enter << "427" << false;
        // Only 3 characters fit: abc.
        QTest::newRow("length limit") << "S" << 3 << "" << "abcdef" << enter << "abc" << false;
        // A default longer than the limit is kept whole, and the typed x is refused.
        QTest::newRow("long default whole") << "S" << 3 << "toolong" << "x" << enter << "toolong" << false;
        QTest::newRow("empty ok") << "S" << 50 << "" << "" << enter << "" << false;
        // Escape answers the word CANCEL and sets the flag.
        QTest::newRow("escape") << "S" << 50 << "" << "typed" << esc << "CANCEL" << true;
        QTest::newRow("cancel button") << "S" << 50 << "Old" << "typed" << 0 << "CANCEL" << true;
        // The same word typed and confirmed is an ordinary answer; only the flag tells the two
        // cases apart.
        QTest::newRow("typed word CANCEL") << "S" << 50 << "" << "CANCEL" << enter << "CANCEL" << false;
    }

    void getInputAsTyped()
    {
        QFETCH(QString, retType);
        QFETCH(int, retLen);
        QFETCH(QString, def);
        QFETCH(QString, typed);
        QFETCH(int, finish);
        QFETCH(QString, answer);
        QFETCH(bool, cancelled);

        QString title, prompt;
        QPoint pos;
        test::onNextModal([&](QWidget* dlg) {
            title = dlg->windowTitle();
            prompt = test::child<QLabel>(dlg, QStringLiteral("lbPrompt"))->text();
            pos = dlg->pos();
            auto* txt = test::child<QLineEdit>(dlg, QStringLiteral("txtValue"));
            // The default shows selected: typing would replace it.
            QCOMPARE(txt->selectedText(), txt->text());
            // End clears the selection, so the typed text is added to the default instead of
            // replacing it.
            QTest::keyClick(txt, Qt::Key_End);
            QTest::keyClicks(txt, typed);
            // A finish of 0 means clicking the Cancel button instead of pressing a key.
            if (finish)
                QTest::keyClick(txt, Qt::Key(finish));
            else
                click(dlg, "cmdCancel");
        });
        // Starts as the opposite of the expected flag, so the comparison proves that GetInput
        // wrote it.
        bool wasCancelled = !cancelled;
        const QString got = frmGetInput::GetInput(retType, qint16(retLen), QStringLiteral("Enter Region Code"), def,
                                                  QStringLiteral("Generate Shooter Points"), &wasCancelled);
        QCOMPARE(got, answer);
        QCOMPARE(wasCancelled, cancelled);
        QCOMPARE(title, QStringLiteral("Generate Shooter Points"));
        QCOMPARE(prompt, QStringLiteral("Enter Region Code"));
        QCOMPARE(pos, QPoint(twips(75), twips(2025))); // no main window: offset from the origin
        // The form is unloaded by the time GetInput returns.
        QVERIFY(!IsFormLoaded(QStringLiteral("frmGetInput")));
    }

    void getInputPasteIsFilteredAndLimited()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("it's a long name"));
        test::onNextModal([](QWidget* dlg) {
            auto* txt = test::child<QLineEdit>(dlg, QStringLiteral("txtValue"));
            QTest::keyClick(txt, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(txt, Qt::Key_Return);
        });
        // The pasted text loses its apostrophe and is cut to 6 characters: "it's a long name"
        // gives "its a ", with the trailing space.
        QCOMPARE(frmGetInput::GetInput(QStringLiteral("S"), 6, QString(), QString(), QString()),
                 QStringLiteral("its a "));
    }

    void getInputAsksTheHookFirst()
    {
        QList<DialogRequest> asked;
        std::optional<QString> reply = QStringLiteral("East");
        // Records every request and answers whatever reply holds at the time of the call.
        HookScope hook([&](const DialogRequest& r) {
            asked << r;
            return reply;
        });
        bool cancelled = true;
        // The hook's answer is returned as the result, and the flag is cleared.
        QCOMPARE(frmGetInput::GetInput(QStringLiteral("S"), 5, QStringLiteral("Enter Region Code"),
                                       QStringLiteral("W"), QStringLiteral("Generate Shooter Points"), &cancelled),
                 QStringLiteral("East"));
        QVERIFY(!cancelled);
        QCOMPARE(asked.size(), 1);
        // The request carries the kind, the title, the prompt and the three arguments under their
        // parameter names.
        QCOMPARE(asked[0].kind, QStringLiteral("GetInput"));
        QCOMPARE(asked[0].title, QStringLiteral("Generate Shooter Points"));
        QCOMPARE(asked[0].prompt, QStringLiteral("Enter Region Code"));
        QCOMPARE(asked[0].args.value(QStringLiteral("sRetType")).toString(), QStringLiteral("S"));
        QCOMPARE(asked[0].args.value(QStringLiteral("iRetLen")).toInt(), 5);
        QCOMPARE(asked[0].args.value(QStringLiteral("sDefault")).toString(), QStringLiteral("W"));

        // A hook that answers CANCEL counts as a cancel.
        reply = QStringLiteral("CANCEL");
        QCOMPARE(frmGetInput::GetInput(QStringLiteral("S"), 5, QString(), QString(), QString(), &cancelled),
                 QStringLiteral("CANCEL"));
        QVERIFY(cancelled);

        // A hook that answers nothing lets the real prompt show.
        reply.reset();
        test::onNextModal([](QWidget* dlg) {
            auto* txt = test::child<QLineEdit>(dlg, QStringLiteral("txtValue"));
            QTest::keyClicks(txt, QStringLiteral("typed"));
            QTest::keyClick(txt, Qt::Key_Return);
        });
        QCOMPARE(frmGetInput::GetInput(QStringLiteral("S"), 5, QString(), QString(), QString()),
                 QStringLiteral("typed"));
        // The hook is still asked on the third call, which its empty answer passes on to the real
        // prompt: three requests in all.
        QCOMPARE(asked.size(), 3);
    }

    void waitWindow()
    {
        // Shows the wait window and returns while it stays up.
        frmUserMsg::ShowForm(QStringLiteral("Importing /tmp/x.vnl"));
        QWidget* w = forms::find(QStringLiteral("frmUserMsg"));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // Disabled and modeless: it takes no input, and the call that showed it has already
        // returned.
        QVERIFY(!w->isEnabled());
        QVERIFY(!w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("Please Wait ..."));
        QCOMPARE(test::child<QLabel>(w, QStringLiteral("lbUserMsg"))->text(), QStringLiteral("Importing /tmp/x.vnl"));
        // Centred on the screen.
        const QRect screen = w->screen()->geometry();
        // The frame's centre is within 2 pixels of the screen's centre on each axis.
        QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 2);
        QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 2);

        // A second call reuses the same window and sets the new message and title.
        frmUserMsg::ShowForm(QStringLiteral("Second"), QStringLiteral("Exporting"));
        QCOMPARE(forms::find(QStringLiteral("frmUserMsg")), w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Exporting"));
        QCOMPARE(test::child<QLabel>(w, QStringLiteral("lbUserMsg"))->text(), QStringLiteral("Second"));

        // Once unloaded, the form no longer counts as loaded.
        forms::unload(w);
        QVERIFY(!IsFormLoaded(QStringLiteral("frmUserMsg")));
    }

    void folderChooserOnATree()
    {
        QTemporaryDir tmp;
        // Compared with the paths the chooser reports, so root is cleaned first.
        const QString root = QDir::cleanPath(tmp.path());
        QVERIFY(QDir(root).mkpath(QStringLiteral("alpha/inner")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("beta")));

        QString title, drive;
        QPoint pos;
        test::onNextModal([&](QWidget* dlg) {
            title = dlg->windowTitle();
            drive = test::child<QComboBox>(dlg, QStringLiteral("Drive1"))->currentText();
            pos = dlg->pos();
            QCOMPARE(openFolder(dlg), root);
            // Clicking a subfolder's entry opens it: first alpha, then alpha/inner.
            clickDirItem(dlg, root + QStringLiteral("/alpha"));
            clickDirItem(dlg, root + QStringLiteral("/alpha/inner"));
            QCOMPARE(openFolder(dlg), root + QStringLiteral("/alpha/inner"));
            // Going up through the path shown above the open folder.
            clickDirItem(dlg, root + QStringLiteral("/alpha"));
            // A highlighted entry is not the answer: the open folder is.
            auto* list = test::child<QListWidget>(dlg, QStringLiteral("Dir1"));
            // inner is only highlighted before Return confirms.
            list->setCurrentItem(dirItem(list, root + QStringLiteral("/alpha/inner")));
            QTest::keyClick(list, Qt::Key_Return);
        });
        // The answer is alpha, the open folder, not the highlighted inner.
        QCOMPARE(frmSelectFolder::SelectFolder(root, QStringLiteral("Select Export Folder")),
                 root + QStringLiteral("/alpha"));
        QCOMPARE(title, QStringLiteral("Select Export Folder"));
        // The drive box shows the drive of the start folder.
        QCOMPARE(drive, DriveOfPath(root));
        // Placed at the same spot as the input prompt.
        QCOMPARE(pos, QPoint(twips(75), twips(2025)));
        QVERIFY(!IsFormLoaded(QStringLiteral("frmSelectFolder")));

        // Escape and Cancel answer nothing; an empty title keeps the caption.
        test::onNextModal([&](QWidget* dlg) {
            title = dlg->windowTitle();
            clickDirItem(dlg, root + QStringLiteral("/beta"));
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        // A start path with a trailing slash is accepted, and Escape answers empty even after beta
        // was opened.
        QCOMPARE(frmSelectFolder::SelectFolder(root + QStringLiteral("/"), QString()), QString());
        // An empty title leaves the caption Select Folder.
        QCOMPARE(title, QStringLiteral("Select Folder"));
        test::onNextModal([&](QWidget* dlg) { click(dlg, "cmdCancel"); });
        QCOMPARE(frmSelectFolder::SelectFolder(root, QString()), QString());
    }

    void folderChooserStartsInTheCurrentFolderForAMissingOne()
    {
        QTemporaryDir tmp;
        const QString old = QDir::currentPath();
        // The temporary folder becomes the current one, so the fallback start folder is known.
        QDir::setCurrent(tmp.path());
        test::onNextModal([&](QWidget* dlg) { click(dlg, "cmdOk"); });
        const QString got = frmSelectFolder::SelectFolder(tmp.path() + QStringLiteral("/missing"), QString());
        // Restored before the comparison, so a failing check cannot leave the process in the
        // temporary folder.
        QDir::setCurrent(old);
        // OK with nothing clicked answers the start folder, here the current one, since the given
        // folder is missing.
        QCOMPARE(got, QDir::cleanPath(tmp.path()));
    }

    void folderThatCannotBeRead()
    {
        test::MessageScope msgs;
        QTemporaryDir tmp;
        const QString root = QDir::cleanPath(tmp.path());
        QVERIFY(QDir(root).mkpath(QStringLiteral("gone")));
        test::onNextModal([&](QWidget* dlg) {
            // The folder goes away after the list showed it.
            QVERIFY(QDir(root + QStringLiteral("/gone")).removeRecursively());
            // Clicking the vanished entry shows a message naming its path, and the open folder
            // stays at root.
            clickDirItem(dlg, root + QStringLiteral("/gone"));
            QCOMPARE(openFolder(dlg), root);
            click(dlg, "cmdOk");
        });
        QCOMPARE(frmSelectFolder::SelectFolder(root, QString()), root);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].kind, MessageKind::Plain);
        QCOMPARE(msgs->shown[0].prompt, QStringLiteral("The selected drive is unavailable: ") + root +
                                            QStringLiteral("/gone"));
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Vorlane"));
        // The message comes without a beep.
        QCOMPARE(msgs->beeps, 0);
    }

    void createFolder_data()
    {
        QTest::addColumn<QString>("name");    // typed into the real prompt; "<esc>" cancels it
        QTest::addColumn<QString>("created"); // folder expected open afterwards, relative; empty: none
        QTest::addColumn<QString>("title");   // box expected, or empty
        QTest::newRow("new") << "Day 1" << "Day 1" << "";
        // The word the prompt answers for a cancel is a cancel also when typed.
        QTest::newRow("typed word CANCEL") << "CANCEL" << "" << "";
        // Only the exact capitals count as a cancel: Cancel is a name, and its folder is made and
        // opened.
        QTest::newRow("typed word in small letters") << "Cancel" << "Cancel" << "";
        QTest::newRow("cancelled") << "<esc>" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
        // old already exists, so a message titled Nothing to Do is shown and nothing is made.
        QTest::newRow("exists") << "old" << "" << "Nothing to Do";
        // A name that leads out of root is refused with an Application Error, and nothing is made
        // outside root.
        QTest::newRow("names another place") << "../up" << "" << "Application Error";
    }

    void createFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, created);
        QFETCH(QString, title);
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        QTemporaryDir tmp;
        const QString root = QDir::cleanPath(tmp.path());
        QVERIFY(QDir(root).mkdir(QStringLiteral("old")));
        // The folder names before the call, to prove that nothing was created when no folder is
        // expected.
        const QStringList before = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

        QString promptTitle;
        test::onNextModal([&](QWidget* chooser) {
            // Registered inside the chooser's callback before the create button is clicked, so it
            // drives the name prompt that this click opens.
            test::onNextModal([&](QWidget* prompt) {
                promptTitle = prompt->windowTitle();
                auto* txt = test::child<QLineEdit>(prompt, QStringLiteral("txtValue"));
                // x is typed first, so Escape discards real text rather than an empty box.
                if (name == QLatin1String("<esc>")) {
                    QTest::keyClicks(txt, QStringLiteral("x"));
                    QTest::keyClick(txt, Qt::Key_Escape);
                } else {
                    QTest::keyClicks(txt, name);
                    QTest::keyClick(txt, Qt::Key_Return);
                }
            });
            click(chooser, "cmdCreateFolder");
            // OK answers whatever folder is open after the attempt: the new one on success,
            // otherwise root.
            click(chooser, "cmdOk");
        });
        const QString got = frmSelectFolder::SelectFolder(root, QString());
        // In every case the name is asked for with the input prompt under this title.
        QCOMPARE(promptTitle, QStringLiteral("New Export Folder Name"));
        if (created.isEmpty()) {
            QCOMPARE(got, root);
            QCOMPARE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
            // ../up would make a folder beside root, and it must not exist.
            QVERIFY(!QFileInfo::exists(QFileInfo(root).path() + QStringLiteral("/up")));
        } else {
            QCOMPARE(got, root + QLatin1Char('/') + created);
            QVERIFY(QFileInfo(got).isDir());
        }
        // Exactly one message with the expected title, or none at all.
        QCOMPARE(msgs->titles(), title.isEmpty() ? QStringList() : QStringList{title});
        if (title == QLatin1String("Nothing to Do"))
            QCOMPARE(msgs->shown[0].prompt,
                     QStringLiteral("Folder ") + root + QStringLiteral("/old already exists!"));
    }

    void folderChooserAsksTheHookFirst()
    {
        QList<DialogRequest> asked;
        HookScope hook([&](const DialogRequest& r) {
            asked << r;
            // The hook's path is returned as given.
            return std::optional<QString>(QStringLiteral("/srv/export"));
        });
        QCOMPARE(frmSelectFolder::SelectFolder(QStringLiteral("/srv"), QStringLiteral("Pick")),
                 QStringLiteral("/srv/export"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, QStringLiteral("SelectFolder"));
        QCOMPARE(asked[0].title, QStringLiteral("Pick"));
        // The start path is passed under spath.
        QCOMPARE(asked[0].args.value(QStringLiteral("spath")).toString(), QStringLiteral("/srv"));
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // Each description|pattern pair becomes one filter, and *.* becomes *.
        QTest::newRow("all files") << "All Files (*.*)|*.*" << QStringList{"All Files (*)"};
        QTest::newRow("two pairs") << "Shoot Files (*.vnl)|*.vnl|All Files (*.*)|*.*"
                                   << QStringList{"Shoot Files (*.vnl)", "All Files (*)"};
        // A description without brackets gets its patterns appended in brackets, with semicolons
        // turned into spaces.
        QTest::newRow("plain description") << "Shooter Update|*.vns;*.txt"
                                           << QStringList{"Shooter Update (*.vns *.txt)"};
        // An empty filter string gives no filters.
        QTest::newRow("empty") << "" << QStringList{};
    }

    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(FileDialogNameFilters(filter), expected);
    }

    void openDialogDrivenByTheUser()
    {
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        // An empty spring.vnl in the program folder, to be picked.
        QFile f(folder.file(QStringLiteral("spring.vnl")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        // No path or name given: the program folder and an empty name.
        QString dir, title, typedName;
        test::onNextModal([&](QWidget* dlg) {
            auto* fd = qobject_cast<QFileDialog*>(dlg);
            QVERIFY(fd);
            // Both sides are cleaned, so a trailing slash or dots do not affect the comparison.
            dir = QDir::cleanPath(fd->directory().absolutePath());
            title = fd->windowTitle();
            auto* name = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            typedName = name->text();
            // A bare name typed into the dialog is answered as its full path in the program
            // folder.
            QTest::keyClicks(name, QStringLiteral("spring.vnl"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const QString got = FileOpen(nullptr, QString(), QStringLiteral("Shoot Files (*.vnl)|*.vnl"),
                                     QStringLiteral("Import Shoot"), true, true);
        QCOMPARE(got, folder.file(QStringLiteral("spring.vnl")));
        QCOMPARE(dir, QDir::cleanPath(folder.path()));
        QCOMPARE(title, QStringLiteral("Import Shoot"));
        QCOMPARE(typedName, QString());

        // Cancel answers empty text and shows nothing.
        test::onNextModal([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
        // Escape answers empty text and shows no message, even when a start file is given.
        QCOMPARE(FileOpen(nullptr, folder.file(QStringLiteral("spring.vnl")), QString(), QString(), true, true),
                 QString());
        QVERIFY(msgs->shown.isEmpty());
    }

    void openDialogPathMustExist()
    {
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        // Export: the file need not exist, its folder must.
        test::onNextModal([&](QWidget* dlg) {
            auto* fd = qobject_cast<QFileDialog*>(dlg);
            QVERIFY(fd);
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The given name Spring.vns shows in the name box.
            QCOMPARE(name->text(), QStringLiteral("Spring.vns"));
            // Typing a path makes the dialog's completer follow the file
            // system in the background; choose the names directly instead.
            name->setText(folder.path() + QStringLiteral("/nowhere/out.vns"));
            // Accepting a file in a missing folder is refused with one message titled like the
            // dialog, and the dialog stays open.
            static_cast<QDialog*>(fd)->accept();
            QVERIFY(dlg->isVisible()); // refused, still open
            // A bare name resolves into the start folder, here the program folder, which exists.
            name->setText(QStringLiteral("out.vns"));
            static_cast<QDialog*>(fd)->accept();
            // Rejects if the dialog is still open, so the call returns even if the second accept
            // is refused.
            if (dlg->isVisible())
                fd->reject();
        });
        QCOMPARE(FileOpen(nullptr, QStringLiteral("Spring.vns"), QStringLiteral("Shooter Files|*.vns"),
                          QStringLiteral("Export Shooters"), false, true),
                 folder.file(QStringLiteral("out.vns")));
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Export Shooters"));
    }

    void openDialogAsksTheHookFirst()
    {
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        QList<DialogRequest> asked;
        HookScope hook([&](const DialogRequest& r) {
            asked << r;
            return std::optional<QString>(QStringLiteral("/data/in.vnl"));
        });
        QCOMPARE(FileOpen(nullptr, QStringLiteral("/data/Spring.vnl"), QStringLiteral("All Files (*.*)|*.*"),
                          QStringLiteral("Import"), true, false),
                 QStringLiteral("/data/in.vnl"));
        QCOMPARE(asked.size(), 1);
        const DialogRequest& r = asked[0];
        QCOMPARE(r.kind, QStringLiteral("OpenFile"));
        QCOMPARE(r.title, QStringLiteral("Import"));
        // The start path is split into the name and its folder, and the folder keeps its trailing
        // slash.
        QCOMPARE(r.args.value(QStringLiteral("fileName")).toString(), QStringLiteral("Spring.vnl"));
        QCOMPARE(r.args.value(QStringLiteral("initialFolder")).toString(), QStringLiteral("/data/"));
        QCOMPARE(r.args.value(QStringLiteral("filter")).toString(), QStringLiteral("All Files (*.*)|*.*"));
        // true, false gives FileMustExist; HideReadOnly comes with both calls.
        QCOMPARE(r.args.value(QStringLiteral("flags")).toInt(), cdl::HideReadOnly | cdl::FileMustExist);

        // A bare name starts in the program folder; false, true gives PathMustExist.
        FileOpen(nullptr, QStringLiteral("bare.vnl"), QString(), QString(), false, true);
        QCOMPARE(asked[1].args.value(QStringLiteral("initialFolder")).toString(), folder.path());
        QCOMPARE(asked[1].args.value(QStringLiteral("flags")).toInt(), cdl::HideReadOnly | cdl::PathMustExist);
    }
};

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
