#pragma once
// The error model of the program.
//
// A procedure that fails raises an AppError carrying a number and a
// description (the "pending error"). Trapping procedures catch it at their
// boundary and hand it to HandleError (platform/errorlog.h). Number 0 means
// "no error" and is never used for a real one.
#include <QString>
#include <exception>

namespace vl {

// Error numbers of our own. Database errors carry the engine's own code.
namespace err {
constexpr int InvalidProcedureCall = 5;
constexpr int TypeMismatch = 13;
constexpr int Overflow = 6;
constexpr int ObjectRequired = 424;
constexpr int ItemNotFound = 3265;        // column or item not in the collection
constexpr int NoCurrentRecord = 3021;     // BOF or EOF is true, or the row was deleted
constexpr int ObjectClosed = 3704;        // operation not allowed when the object is closed
constexpr int FieldTooLong = -2147217887; // multiple-step operation / data too long
constexpr int DatabaseFailure = -2147467259;
constexpr int FileIo = 75;                // path/file access error
constexpr int Unexpected = 440;
} // namespace err

struct ErrorInfo {
    int number = 0;
    QString description;
    bool pending() const { return number != 0; }
    void clear() { number = 0; description.clear(); }
};

class AppError : public std::exception {
public:
    AppError(int number, QString description);
    int number() const { return m_info.number; }
    const QString& description() const { return m_info.description; }
    const ErrorInfo& info() const { return m_info; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    ErrorInfo m_info;
    QByteArray m_what;
};

// Raises AppError. Never pass 0.
[[noreturn]] void raise(int number, const QString& description);

// Converts whatever is being handled (inside a catch block) into an ErrorInfo.
ErrorInfo currentError();

} // namespace vl
