#pragma once
// Every window of the program and how the user opens it on a whole match,
// for the tests that go through all of them (text fit, keyboard).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace vl::test {

// The records of a whole match the windows open on: a shoot with aggs,
// a combination agg and shooters registered with scores, its range and
// the organization.
struct MatchRecords {
    QString shoot;
    QString agg;     // an agg of the shoot
    QString shooter; // a shooter registered in the shoot
    QString org;
    QString range;
};

// How a window is opened: by a call that shows it modally (checked while it
// waits) or by one that leaves it open.
struct WindowOpener {
    QString row;         // the test row
    QString windowClass; // the class of the window it opens, without namespace
    bool modal = false;
    std::function<void()> open;
    QString form;  // modeless: the window's name
    QString pages; // a list whose choices show pages of their own
    bool worked = true;     // false: it shows and goes on its own, no control to work
    bool newRecord = false; // an editor opened to add a record
};

// The openers of every window, on the match's records, by row name.
QList<WindowOpener> windowOpeners(const MatchRecords& match);

// The window classes of the program, read from its window code: each class
// declared in a ui folder that derives from QDialog, QMainWindow or one of
// the child-window bases, or a QWidget its constructor makes a window.
QStringList windowClasses();

// The class of a window as the openers name it (no namespace).
QString windowClassOf(const QWidget* window);

} // namespace vl::test
