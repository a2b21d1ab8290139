#pragma once
// Shared test fixtures: a temporary program folder with its own database and a
// scripted message service.
#include "platform/messages.h"

#include <QList>
#include <QObject>
#include <QQueue>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace vl::test {

// Records every box shown and answers questions from a script. A question
// with no answer left fails the current test (and answers No) instead of
// waiting for a user.
class ScriptedMessages : public MessageService {
public:
    struct Shown {
        MessageKind kind;
        QString prompt;
        QString title;
    };
    bool show(MessageKind kind, const QString& prompt, const QString& title) override;
    void beep() override { ++beeps; }

    void answer(bool yes) { answers.enqueue(yes); }
    // The titles of the boxes shown, in order.
    QStringList titles() const;
    bool anyTitled(const QString& title) const;
    const Shown* last() const { return shown.isEmpty() ? nullptr : &shown.last(); }
    void clear()
    {
        shown.clear();
        answers.clear();
        beeps = 0;
    }

    QList<Shown> shown;
    QQueue<bool> answers;
    int beeps = 0;
    bool ranDry = false;
};

// Installs a ScriptedMessages for the life of the scope.
class MessageScope {
public:
    MessageScope();
    ~MessageScope();
    ScriptedMessages& operator*() { return *m_msgs; }
    ScriptedMessages* operator->() { return m_msgs.get(); }

private:
    std::shared_ptr<ScriptedMessages> m_msgs;
    std::shared_ptr<MessageService> m_previous;
};

// A temporary program folder. With a database it holds a starting database
// and the shared connection is open on it.
class ProgramFolder {
public:
    enum Content { Empty, StartingDatabase, OpenDatabase };
    explicit ProgramFolder(Content content = OpenDatabase);
    ~ProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;
    QString databasePath() const;
    bool isValid() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// A program folder and scripted messages that last for a whole test class:
// start() in initTestCase(), stop() in cleanupTestCase(). The messages are
// installed first and removed last, so nothing the folder does reaches a user.
class ClassFolder {
public:
    bool start()
    {
        m_msgs = std::make_unique<MessageScope>();
        m_folder = std::make_unique<ProgramFolder>();
        return m_folder->isValid();
    }
    void stop()
    {
        m_folder.reset();
        m_msgs.reset();
    }
    ScriptedMessages& msgs() { return **m_msgs; }
    const ProgramFolder& folder() const { return *m_folder; }

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageScope> m_msgs;
};

// An empty database file of its own with the shared connection open on it,
// for tests of the data layer that need no program folder.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    bool ok() const { return m_ok; }
    QString path() const { return m_path; }
    void run(const char* sql);

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
};

// A scratch database holding one table, Range, with three rows.
class RangeTableDatabase : public ScratchDatabase {
public:
    RangeTableDatabase();
};

// Test class bases. A derived test class that declares a slot of the same
// name (initTestCase(), init() ...) replaces the base's; it then does the
// base's part itself.

// A ClassFolder for the whole test class: initTestCase() starts it, init()
// clears the messages shown so far, cleanupTestCase() stops it. fillClass()
// runs once the folder is open, fillEach() before each test function once the
// messages are cleared, closeClass() before the folder is stopped.
class ClassFolderTest : public QObject {
    Q_OBJECT
protected:
    virtual void fillClass() {}
    virtual void fillEach() {}
    virtual void closeClass() {}
    ClassFolder m_scope;
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
};

// A fixture made afresh for every test function: init() calls startEach()
// and fails the test when it answers false, cleanup() calls stopEach().
class FreshFixtureTest : public QObject {
    Q_OBJECT
protected:
    virtual bool startEach() = 0;
    virtual void stopEach() = 0;
private slots:
    void init();
    void cleanup();
};

// A program folder of its own for every test function, m_folder; fillEach()
// then writes what the tests start from.
class FreshFolderTest : public FreshFixtureTest {
protected:
    bool startEach() override;
    void stopEach() override;
    virtual void fillEach() {}
    std::unique_ptr<ProgramFolder> m_folder;
};

// What a counting query answers ("SELECT count(*) ..."), and the rows of a
// whole table.
int countOf(const QString& sql, const QVariantList& params = {});
int tableRows(const QString& table);

// One text per row the query answers, made from the row by line.
QStringList rowTexts(const QString& sql, const std::function<QString(const QSqlQuery&)>& line,
                     const QVariantList& params = {});

// What pdftotext writes for these arguments (empty when it does not finish),
// and the text of a PDF file with its layout kept.
QString runPdfToText(const QStringList& args);
QString pdfLayoutText(const QString& path);

// Names that try the order of names, every one different: case, accents
// composed and written apart, letters with a stroke, ligatures, apostrophes
// straight and typographic, hyphens, particles, blanks, empty text, letters
// outside Latin, and names that differ late or only in case or accent.
QStringList mixedNames();

// Whether pdftotext is installed.
bool havePdfToText();

// The columns "file" and "order" of a data function and a row for each of the
// four match-rank templates: order is byRank for the templates in rank order,
// byNumber for those in competitor-number order.
void addRankTemplateRows(const QStringList& byRank, const QStringList& byNumber);

} // namespace vl::test
