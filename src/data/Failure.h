// The program's failures: one common base, caught by the general error display, and one type
// for each kind of cause (the engine's errors are db::Error in Firebird.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace err {

class Failure : public std::exception {
public:
    explicit Failure(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A file or folder that could not be read, written, copied or found.
class FileError : public Failure {
public:
    using Failure::Failure;
};

// Input the program refuses (a date that does not parse, a name too long for its column).
class ValidationError : public Failure {
public:
    using Failure::Failure;
};

// A text longer than its column, refused before it reached the engine: the column (as the
// statement names its parameter) and how many characters it takes.
class TooLongError : public ValidationError {
public:
    TooLongError(QString message, QString field, int maxLength)
        : ValidationError(std::move(message)), field_(std::move(field)), maxLength_(maxLength)
    {
    }
    const QString& field() const { return field_; }
    int maxLength() const { return maxLength_; }

private:
    QString field_;
    int maxLength_;
};

// The program used a piece of itself wrongly (a dataset not open, a field that is not there).
class MisuseError : public Failure {
public:
    using Failure::Failure;
};

}  // namespace err
