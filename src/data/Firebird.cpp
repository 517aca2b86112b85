/*
 * Wraps the engine's object API for the rest of the data layer. Engine failures become db::Error,
 * with the raw status split into Parts that the Error tests inspect. Attaching runs on a worker
 * thread with a time bound. Attachment, Transaction, Savepoint and Statement each hold engine
 * handles and depend on one another in that order. A Statement rewrites :NAME parameters to
 * positional markers, binds QVariant values into the input message through encodeValue and reads
 * columns back through decodeValue, reaching BLOBs through its attachment and transaction.
 * Transactions start on their first handle() call. The attachment tracks its live transactions so
 * closing can roll them back first, and counts each attach in a generation number that statements
 * record when prepared.
 */
#include "Firebird.h"

#include "EngineCall.h"

#include <firebird/Interface.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

using namespace Firebird;

namespace db {

namespace engine {

// Fetched once into a function-local static, so every caller shares one master interface; C++
// guarantees the static is initialised once even though attachInThread reaches it from a worker
// thread.
IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

// Asked of the master on every call rather than kept in a static.
IUtil* util() { return master()->getUtilInterface(); }

// The dispatcher is fetched once, like the master, and shared by every attach and create.
IProvider* provider()
{
    static IProvider* p = master()->getDispatcher();
    return p;
}

// Builds the message from the engine's own formatting of the whole status, written into a
// 4096-byte buffer. It also walks the raw error vector so that each engine code becomes a Part
// carrying the strings, numbers and system error numbers that follow it; the Error tests below
// read these Parts.
void raise(const FbException& e)
{
    char text[4096];
    util()->formatStatus(text, sizeof text, e.getStatus());
    const intptr_t* errors = e.getStatus()->getErrors();
    std::vector<Error::Part> parts;
    // The status is a list of (kind, value) pairs, counted strings taking two values, ended by
    // isc_arg_end; the arguments of a code follow it.
    for (const intptr_t* at = errors; at && *at != isc_arg_end; at += (*at == isc_arg_cstring ? 3 : 2)) {
        switch (*at) {
        // Each engine code opens a new Part; any argument that comes before the first code has no
        // Part to join and is dropped by the empty() checks below.
        case isc_arg_gds:
            parts.push_back({long(at[1]), {}, {}, {}});
            break;
        // These kinds point to a terminated string; a null pointer adds nothing to the Part.
        case isc_arg_string:
        case isc_arg_interpreted:
            if (!parts.empty() && at[1])
                parts.back().texts << QString::fromUtf8(reinterpret_cast<const char*>(at[1]));
            break;
        // A counted string is (kind, length, pointer), so its text is at[2] with at[1] bytes, and
        // this is the one kind the loop steps over by three.
        case isc_arg_cstring:
            if (!parts.empty() && at[2])
                parts.back().texts << QString::fromUtf8(reinterpret_cast<const char*>(at[2]), int(at[1]));
            break;
        // Numeric arguments, such as the two lengths of a truncation message that maxLength reads.
        case isc_arg_number:
            if (!parts.empty())
                parts.back().numbers.push_back(long(at[1]));
            break;
        // Operating-system error numbers, which hasSystemError matches against errno values.
        case isc_arg_unix:
            if (!parts.empty())
                parts.back().systemErrors.push_back(int(at[1]));
            break;
        // Any other kind is skipped, still assuming it takes two values.
        default:
            break;
        }
    }
    // The leading code of the thrown Error is the first Part's code, set in the Part-taking
    // constructor.
    throw Error(QString::fromUtf8(text).trimmed(), std::move(parts));
}

}  // namespace engine

namespace {

using engine::guarded;
using engine::master;
using engine::provider;
using engine::util;

// Copies each column's or parameter's description into a Field, including its offsets within the
// message buffer that prepare sizes in_ and out_ for. Null metadata gives an empty list, so a
// statement without parameters or columns still gets a valid, empty description.
std::vector<Field> describe(IMessageMetadata* meta)
{
    std::vector<Field> fields;
    if (!meta)
        return fields;
    guarded([&](ThrowStatusWrapper* st) {
        const unsigned count = meta->getCount(st);
        fields.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            Field& f = fields[i];
            f.name = QString::fromUtf8(meta->getAlias(st, i));
            f.relation = QString::fromUtf8(meta->getRelation(st, i));
            f.column = QString::fromUtf8(meta->getField(st, i));
            // The lowest bit of the engine's type marks a value that may be null. Clearing it
            // leaves the bare type that the switches in decodeValue and encodeValue compare
            // against: an odd type number becomes the even one below it.
            f.type = meta->getType(st, i) & ~1u;
            f.subType = meta->getSubType(st, i);
            f.scale = meta->getScale(st, i);
            f.length = meta->getLength(st, i);
            f.charSet = meta->getCharSet(st, i);
            f.offset = meta->getOffset(st, i);
            f.nullOffset = meta->getNullOffset(st, i);
        }
        return 0;
    });
    return fields;
}

// Uses an exact table for exponents 0 to 18 and falls back to std::pow for any other exponent,
// negative ones included. Callers pass the negated column scale, so a scale of -2 gives 100.
double powerOfTen(int exponent)
{
    static const double table[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return exponent >= 0 && exponent <= 18 ? table[exponent] : std::pow(10.0, exponent);
}

constexpr int kJulianDayOfFirebirdZero = 2400001;  // 17 November 1858
// One millisecond is therefore 10 units, and a whole day is 86,400,000 ms, or 864,000,000 units.
constexpr int kTimeUnitsPerMs = 10;                 // ISC_TIME counts 1/10000 s

// Every failed conversion of a value for a field ends here, as a ValidationError naming the
// value's text and the field.
[[noreturn]] void conversionFailed(const Field& f, const QVariant& v)
{
    throw err::ValidationError(QStringLiteral("Değer dönüştürülemedi: \"%1\" (%2)").arg(v.toString(), f.name));
}

// A QDate is taken as it is, and a QDateTime gives its date part. Any other value is read as
// trimmed text, first in dd.MM.yyyy form and then in ISO form. Text that fits neither form, or an
// empty value, fails the conversion.
QDate toDate(const Field& f, const QVariant& v)
{
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else {
        const QString s = v.toString().trimmed();
        d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(s, Qt::ISODate);
    }
    if (!d.isValid())
        conversionFailed(f, v);
    return d;
}

// Same pattern as toDate: a QTime or a QDateTime's time is used directly. Text is tried against
// each format in the listed order, and the first one that parses wins.
QTime toTime(const Field& f, const QVariant& v)
{
    QTime t;
    if (v.typeId() == QMetaType::QTime)
        t = v.toTime();
    else if (v.typeId() == QMetaType::QDateTime)
        t = v.toDateTime().time();
    else {
        const QString s = v.toString().trimmed();
        for (const char* format : {"hh:mm", "hh:mm:ss", "h:mm", "hh:mm:ss.zzz"}) {
            t = QTime::fromString(s, QLatin1String(format));
            if (t.isValid())
                break;
        }
    }
    if (!t.isValid())
        conversionFailed(f, v);
    return t;
}

// Converts milliseconds since midnight to engine units: 12:00 is 43,200,000 ms, which becomes
// 432,000,000 units. Decoding divides by 10, so any units below one millisecond are dropped; for
// example, 15 units decode to 1 ms.
ISC_TIME encodeTime(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * kTimeUnitsPerMs; }
QTime decodeTime(ISC_TIME t) { return QTime(0, 0).addMSecs(int(t / kTimeUnitsPerMs)); }

// Gives the integer the engine stores for an integer or fixed-point column. With scale 0, a float
// or double is rounded to the nearest integer, and anything else must convert to a whole number,
// so the text 12.7 fails. With a scale, the value is read as a double and multiplied by 10 to the
// power of minus the scale. For example, 0.125 at scale -2 becomes 12.5, which llround turns into
// 13 because halves round away from zero.
qint64 toScaled(const Field& f, const QVariant& v)
{
    bool ok = true;
    if (f.scale == 0) {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return std::llround(v.toDouble());
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            conversionFailed(f, v);
        return n;
    }
    const double d = v.toDouble(&ok);
    if (!ok)
        conversionFailed(f, v);
    return std::llround(d * powerOfTen(-f.scale));
}

// Refuses a value that does not fit the column's integer width; 40000 into a 16-bit column goes
// past 32767 and throws. The memcpy writes into the message without needing an aligned pointer.
template <class T>
void storeInteger(const Field& f, qint64 n, unsigned char* data)
{
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        throw err::ValidationError(QStringLiteral("Sayı alanın sınırlarını aşıyor: %1").arg(f.name));
    const T value = T(n);
    std::memcpy(data, &value, sizeof value);
}

// Reads a value out of a message buffer by copying its bytes, so the offset need not be aligned
// for T.
template <class T>
T load(const unsigned char* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// With no scale, an integer stays an integer: a qlonglong for 64-bit storage and an int for
// narrower storage. Otherwise the raw value is divided back down, so 12345 at scale -2 reads as
// 123.45.
template <class T>
QVariant scaledValue(const Field& f, T raw)
{
    if (f.scale == 0) {
        if constexpr (sizeof(T) == 8)
            return QVariant(qlonglong(raw));
        else
            return QVariant(int(raw));
    }
    return QVariant(double(raw) / powerOfTen(-f.scale));
}

}  // namespace

// Built without Parts, so the Part-based tests such as isTooLong, maxLength and file find nothing
// for it. The tests on the leading code, and isHeldElsewhere, still use code and codes.
Error::Error(QString message, long code, std::vector<long> codes)
    : err::Failure(std::move(message)), code_(code), codes_(std::move(codes))
{
}

// codes_ lists every Part's code in the order the status gave them.
Error::Error(QString message, std::vector<Part> parts)
    : err::Failure(std::move(message)), code_(parts.empty() ? 0 : parts.front().code), parts_(std::move(parts))
{
    for (const Part& p : parts_)
        codes_.push_back(p.code);
}

// When the same code appears more than once, the first Part wins; an absent code gives null.
const Error::Part* Error::part(long code) const
{
    for (const Part& p : parts_)
        if (p.code == code)
            return &p;
    return nullptr;
}

// True as soon as any Part carries any of the given system error numbers, whichever code that Part
// belongs to.
bool Error::hasSystemError(std::initializer_list<int> errors) const
{
    for (const Part& p : parts_)
        for (int e : p.systemErrors)
            if (std::find(errors.begin(), errors.end(), e) != errors.end())
                return true;
    return false;
}

// The truncation code counts wherever it appears in the status, not only as the leading code.
bool Error::isTooLong() const { return part(isc_string_truncation) != nullptr; }

// Gives 0 when the limits Part or its numbers are missing; nameTooLong treats 0 as an unknown
// length and names no parameter.
int Error::maxLength() const
{
    const Part* limits = part(isc_trunc_limits);  // "expected length 150, actual 160"
    return limits && !limits->numbers.empty() ? int(limits->numbers.front()) : 0;
}

// Either a full disk or a used-up quota anywhere in the status counts as a full disk.
bool Error::isDiskFull() const { return hasSystemError({ENOSPC, EDQUOT}); }

// The file named in this Part is the first string that file() returns for it.
bool Error::isNotADatabase() const { return part(isc_bad_db_format) != nullptr; }

// The engine's backup says only that it could not open its file, never why: on a server it is
// nearly always a backup folder that is not there (or that the server may not write into).
bool Error::isBackupFolderMissing() const { return part(isc_gbak_open_bkup_error) != nullptr; }

// A failed backup file is reported as a missing backup folder and is excluded here. Otherwise an
// I/O error Part together with ENOENT in any Part means the folder is missing.
bool Error::isFolderMissing() const
{
    return !isBackupFolderMissing() && part(isc_io_error) && hasSystemError({ENOENT});
}

// A file the engine may only read (a read-only disk, or a folder the engine may not write into)
// is refused at attaching: "no permission for read-write access to database <file>".
static const Error::Part* readOnlyDatabase(const std::vector<Error::Part>& parts)
{
    // Matches by the first two string arguments and also needs a third, which file() returns as
    // the database's file name.
    for (const Error::Part& p : parts)
        if (p.code == isc_no_priv && p.texts.size() >= 3 && p.texts.at(0) == QLatin1String("read-write")
            && p.texts.at(1) == QLatin1String("database"))
            return &p;
    return nullptr;
}

// The read-only attach case counts first. After that, the same I/O-error rule as isFolderMissing
// applies, but with access, permission, read-only and not-a-folder error numbers.
bool Error::isFolderUnwritable() const
{
    if (readOnlyDatabase(parts_))
        return true;
    return !isBackupFolderMissing() && part(isc_io_error) && hasSystemError({EACCES, EPERM, EROFS, ENOTDIR});
}

// Checks the possible sources in a fixed order: the I/O error's second string, then the read-only
// attach's third string, then the first string of a bad-format or backup-open error. If none of
// these is present, the result is empty.
QString Error::file() const
{
    if (const Part* p = part(isc_io_error); p && p->texts.size() >= 2)
        return p->texts.at(1);  // I/O error during "<operation>" operation for file "<file>"
    if (const Part* p = readOnlyDatabase(parts_))
        return p->texts.at(2);
    for (long code : {long(isc_bad_db_format), long(isc_gbak_open_bkup_error)})
        if (const Part* p = part(code); p && !p->texts.isEmpty())
            return p->texts.front();
    return {};
}

// Searches every code in the status, not only the leading one, so an already-opened code found
// anywhere counts.
bool Error::isHeldElsewhere() const
{
    return std::find(codes_.begin(), codes_.end(), long(isc_already_opened)) != codes_.end();
}

// Leaves an existing, non-empty FIREBIRD variable alone. Otherwise it points FIREBIRD at the first
// candidate folder that holds firebird.conf, in the listed order. If no candidate has one, nothing
// is set.
void useProgramEngine(const QString& executableFolder)
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return;
    // Beside the executable in a program folder; under <prefix>/lib/nivora when installed.
    for (const QString& root : {executableFolder + QStringLiteral("/firebird"),
                                QDir::cleanPath(executableFolder + QStringLiteral("/../lib/nivora/firebird")),
                                QStringLiteral("/usr/lib/nivora/firebird")}) {
        if (QFileInfo::exists(root + QStringLiteral("/firebird.conf"))) {
            qputenv("FIREBIRD", QFile::encodeName(root));
            return;
        }
    }
}

// Looks only at the leading code; a conflict code that appears further down the status does not
// count.
bool Error::isConflict() const
{
    return code_ == isc_lock_conflict || code_ == isc_update_conflict || code_ == isc_deadlock || code_ == isc_lock_timeout;
}

// Like isConflict, looks only at the leading code.
bool Error::isDuplicateKey() const
{
    return code_ == isc_unique_key_violation || code_ == isc_no_dup;
}

// isc_network_error is left out: it leads when a server cannot be reached at all (a sign-in to a
// stopped server), which is no lost connection and must keep its own message.
bool Error::isConnectionLost() const
{
    // Looks only at the leading code; isc_network_error is handled separately by
    // Attachment::close.
    switch (code_) {
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_shutdown:
    case isc_att_shutdown:
    case isc_net_server_shutdown:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- attaching within a bound

namespace {

// A program killed at the wrong moment can leave a lock of the engine's lock folder (shared by
// every process on the computer that runs the engine) held for good, and every later attach then
// waits on it without end. The attach runs in a thread of its own, and when it has not answered
// within the bound the user is told instead of facing a window that never comes. The thread is
// left to itself then: should the engine answer after all, it ends the attachment it got.
constexpr auto kAttachBound = std::chrono::seconds(20);

// State shared by the caller and the worker, held through a shared_ptr so it lives until whichever
// side finishes last. The mutex guards done, abandoned, handle and failure. The name, dpb and
// creating fields are written before the thread starts and only read afterwards.
struct PendingAttach {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    IAttachment* handle = nullptr;
    std::exception_ptr failure;
    QByteArray name;
    QByteArray dpb;
    bool creating = false;
};

// Runs the attach or create outside the lock, because that call may block without end. It then
// takes the lock and either hands the result to the waiting caller or, if the caller has already
// given up, ends the attachment itself. A failure is carried as an exception_ptr so it can be
// rethrown on the caller's thread.
void attachInThread(const std::shared_ptr<PendingAttach>& p)
{
    IAttachment* handle = nullptr;
    std::exception_ptr failure;
    try {
        handle = guarded([&](ThrowStatusWrapper* st) {
            const auto* dpb = reinterpret_cast<const unsigned char*>(p->dpb.constData());
            return p->creating ? provider()->createDatabase(st, p->name.constData(), unsigned(p->dpb.size()), dpb)
                               : provider()->attachDatabase(st, p->name.constData(), unsigned(p->dpb.size()), dpb);
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // Taken only after the engine has answered, so the caller's timed wait is never blocked by the
    // engine call.
    std::lock_guard lock(p->mutex);
    // The caller has already thrown and will never read handle, so an attachment obtained now
    // would otherwise stay open for good.
    if (p->abandoned) {
        if (handle) {
            try {
                guarded([&](ThrowStatusWrapper* st) {
                    handle->detach(st);
                    return 0;
                });
            } catch (const err::Failure&) {
                // If detaching fails, at least the client-side object is freed.
                handle->release();
            }
        }
        return;
    }
    p->handle = handle;
    p->failure = failure;
    p->done = true;
    p->answered.notify_all();
}

// Returns the new attachment, or rethrows the engine's failure on this thread. If nothing has
// answered after kAttachBound, it throws an Error of its own instead.
IAttachment* attachWithinBound(const QByteArray& name, const QByteArray& dpb, bool creating)
{
    auto p = std::make_shared<PendingAttach>();
    p->name = name;
    p->dpb = dpb;
    p->creating = creating;
    std::thread worker(attachInThread, p);
    std::unique_lock lock(p->mutex);
    // The predicate covers an answer that arrives before the wait begins and any spurious wakeup.
    if (!p->answered.wait_for(lock, kAttachBound, [&] { return p->done; })) {
        // Set while holding the lock, so the worker, which checks this under the same lock, either
        // sees it or has already set done.
        p->abandoned = true;
        lock.unlock();
        // Joining would block for as long as the engine does; the detached thread keeps the shared
        // state alive through its own shared_ptr.
        worker.detach();
        throw Error(QStringLiteral("Veri tabanı motoru yanıt vermiyor. Bilgisayardaki diğer Nivora programlarını "
                                   "kapatıp yeniden deneyin."));
    }
    lock.unlock();
    // The worker has already signalled, so this join only waits for it to return.
    worker.join();
    if (p->failure)
        std::rethrow_exception(p->failure);
    return p->handle;
}

}  // namespace

bool Field::isBlob() const { return type == SQL_BLOB; }
bool Field::isDate() const { return type == SQL_TYPE_DATE; }
// A BLOB counts as text only with subtype 1, the same subtype that decodeValue reads as UTF-8.
bool Field::isText() const { return type == SQL_VARYING || type == SQL_TEXT || (type == SQL_BLOB && subType == 1); }

// Converts a text column's byte length to characters; for example, a UTF8 column reported as 200
// bytes holds 50 characters. Any other type gives 0.
int Field::characters() const
{
    if (type != SQL_VARYING && type != SQL_TEXT)
        return 0;
    // The engine gives the length in bytes of the connection's character set: UTF8 takes up to
    // four a character, UNICODE_FSS three, the single-byte sets one.
    constexpr unsigned kUnicodeFss = 3, kUtf8 = 4;
    const unsigned perCharacter = charSet == kUtf8 ? 4 : charSet == kUnicodeFss ? 3 : 1;
    return int(length / perCharacter);
}

// ---------------------------------------------------------------- Attachment

Attachment::~Attachment()
{
    // close is attempted even while unwinding, and any Failure from it is swallowed.
    try {
        close();
    } catch (const err::Failure&) {
        // Nothing can be reported from a destructor; the engine rolls back what is left.
    }
}

void Attachment::setCredentials(const QString& user, const QString& password)
{
    user_ = user;
    password_ = password;
}

// Builds the parameter block for attach or create with the client's builder. The Dispose guard
// frees the builder even when an insert throws.
QByteArray Attachment::connectionBlock(bool creating, int pageSize) const
{
    return guarded([&](ThrowStatusWrapper* st) {
        IXpbBuilder* b = util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        struct Dispose {
            IXpbBuilder* b;
            ~Dispose() { b->dispose(); }
        } dispose{b};
        b->insertString(st, isc_dpb_user_name, user_.toUtf8().constData());
        b->insertString(st, isc_dpb_password, password_.toUtf8().constData());
        b->insertString(st, isc_dpb_lc_ctype, "UTF8");
        b->insertInt(st, isc_dpb_sql_dialect, 3);
        // The file name and the strings above are UTF-8 whatever the locale; without this tag the
        // client converts them from the locale's character set, and under "C" refuses a password
        // with "ş" in it. The embedded engine still names the file in the locale's set, which is
        // why the program makes its character type UTF-8 at start.
        b->insertTag(st, isc_dpb_utf8_filename);
        if (creating) {
            b->insertInt(st, isc_dpb_page_size, pageSize);
            b->insertString(st, isc_dpb_set_db_charset, "UTF8");
        }
        // The buffer belongs to the builder, so it is copied out here, before Dispose frees the
        // builder at the end of the lambda.
        return QByteArray(reinterpret_cast<const char*>(b->getBuffer(st)), int(b->getBufferLength(st)));
    });
}

// Does nothing if already open. Each successful attach raises the generation number that prepare
// records.
void Attachment::open()
{
    if (handle_)
        return;
    handle_ = attachWithinBound(database_.toUtf8(), connectionBlock(false, 0), false);
    ++generation_;
    // The stored session context is put into every new attachment. If that fails, the attachment
    // is closed again so it is not left half set up.
    if (!sessionContext_.isEmpty()) {
        try {
            applySessionContext(sessionContext_);
        } catch (...) {
            close();
            throw;
        }
    }
}

// Keeps one value per name, with the latest one winning, so that open can apply them all again
// later. The value is applied at once when the attachment is already open.
void Attachment::setSessionContext(const QString& name, const QString& value)
{
    auto it = std::find_if(sessionContext_.begin(), sessionContext_.end(), [&](const auto& v) { return v.first == name; });
    if (it != sessionContext_.end())
        it->second = value;
    else
        sessionContext_.append({name, value});
    if (handle_)
        applySessionContext({{name, value}});
}

// The context belongs to the attachment, not to the transaction: what a short transaction puts
// in stays after it ends.
void Attachment::applySessionContext(const QList<QPair<QString, QString>>& values)
{
    // A transaction of its own; its explicit commit below clears the handle, so the destructor's
    // commit then does nothing.
    Transaction tr(*this);
    Statement s(*this, tr);
    s.prepare(QStringLiteral("select RDB$SET_CONTEXT('USER_SESSION', cast(:NAME as varchar(80)), "
                             "cast(:DEGER as varchar(255))) from RDB$DATABASE"));
    for (const auto& [name, value] : values) {
        s.setParameter(QStringLiteral("NAME"), name);
        // A null string is bound as SQL NULL; any other string is bound as given.
        s.setParameter(QStringLiteral("DEGER"), value.isNull() ? QVariant() : QVariant(value));
        s.execute();
    }
    tr.commit();
}

// Unlike open, refuses to run on an attachment that is already open. It does not apply the session
// context.
void Attachment::create(int pageSize)
{
    if (handle_)
        throw err::MisuseError(QStringLiteral("Bağlantı zaten açık: %1").arg(database_));
    handle_ = attachWithinBound(database_.toUtf8(), connectionBlock(true, pageSize), true);
    ++generation_;
}

void Attachment::close()
{
    if (!handle_)
        return;
    // Closing stores nothing: only a command that stores commits, so whatever is still pending
    // here (a half-typed booking, the work of a command that failed) is rolled back. A connection
    // the server has already dropped holds nothing to end: its handles are only released, so that
    // leaving the program never depends on a server that went away.
    std::exception_ptr failure;
    // A server that cannot be reached right now (it is restarting) is as gone for closing.
    auto keep = [&failure](const err::Failure& e) {
        // Records only the first failure, and ignores failures of an engine that is unreachable or
        // has dropped the connection, so such a connection closes without error.
        const auto* engine = dynamic_cast<const Error*>(&e);
        if (!failure && !(engine && (engine->isConnectionLost() || engine->code() == isc_network_error)))
            failure = std::current_exception();
    };
    // Every registered transaction is rolled back before the detach. A failed rollback still has
    // its handle released, so the transaction does not keep a dangling handle.
    for (Transaction* tr : transactions_) {
        try {
            tr->rollback();
        } catch (const err::Failure& e) {
            keep(e);
            tr->release();
        }
    }
    IAttachment* h = handle_;
    // Cleared before the detach, so the attachment counts as closed even when detaching throws.
    handle_ = nullptr;
    try {
        guarded([&](ThrowStatusWrapper* st) {
            h->detach(st);
            return 0;
        });
    } catch (const err::Failure& e) {
        h->release();
        keep(e);
    }
    // Rethrown only after all transactions and the attachment itself have been ended or released.
    if (failure)
        std::rethrow_exception(failure);
}

// handle() throws first if the attachment is not open. Only active transactions are rolled back
// before the drop.
void Attachment::drop()
{
    IAttachment* h = handle();
    // The engine refuses to drop a database with work still open on this attachment.
    for (Transaction* tr : transactions_)
        if (tr->isActive())
            tr->rollback();
    guarded([&](ThrowStatusWrapper* st) {
        h->dropDatabase(st);
        return 0;
    });
    handle_ = nullptr;  // a dropped attachment is released by the engine
}

// Every engine call on the attachment goes through here, so using a closed attachment becomes a
// MisuseError naming the database.
IAttachment* Attachment::handle() const
{
    if (!handle_)
        throw err::MisuseError(QStringLiteral("Veri tabanı bağlantısı açık değil: %1").arg(database_));
    return handle_;
}

// Runs the SQL in dialect 3, without a prepared statement or parameters. Calling tr.handle()
// starts the transaction if needed. Each successful call counts as one write of the transaction.
void Attachment::executeImmediate(const QString& sql, Transaction& tr)
{
    const QByteArray text = sql.toUtf8();
    IAttachment* h = handle();
    ITransaction* t = tr.handle();
    guarded([&](ThrowStatusWrapper* st) {
        h->execute(st, t, 0, text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
        return 0;
    });
    ++tr.writes_;
}

// The name is checked against an identifier pattern because it is spliced straight into the SQL
// text. gen_id with step 1 advances the generator and returns the new value; step 0 only reads it.
qint64 Attachment::generatorValue(const QString& generator, Transaction& tr, int step)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(generator).hasMatch())
        throw err::MisuseError(QStringLiteral("Geçersiz üreteç adı: %1").arg(generator));
    Statement s(*this, tr);
    s.prepare(QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(step));
    s.execute();
    return s.value(0).toLongLong();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Attachment& attachment, int waitSeconds)
    : attachment_(attachment), uncaughtAtStart_(std::uncaught_exceptions()), wait_(waitSeconds)
{
    // Registers itself so that Attachment::close and drop can reach every live transaction.
    attachment_.transactions_.push_back(this);
}

Transaction::~Transaction()
{
    // Leaving through an error undoes the work; only an orderly end commits it.
    const bool unwinding = std::uncaught_exceptions() > uncaughtAtStart_;
    // Compares the count of uncaught exceptions against the count at construction. So a
    // transaction created while another exception is already unwinding still commits when its own
    // scope ends normally.
    try {
        if (unwinding)
            rollback();
        else
            commit();
    } catch (const err::Failure&) {
        // If ending fails, the handle is still dropped so the object can be destroyed.
        release();
    }
    // Removed from the attachment's list last, so close never sees a destroyed transaction.
    auto& list = attachment_.transactions_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Starts the engine transaction on first use. By default it is a read-write, no-wait,
// read-committed transaction that reads the latest committed version of a row. A positive wait
// gives a read-only transaction that waits on locks for up to that many seconds.
ITransaction* Transaction::handle()
{
    if (!handle_) {
        std::vector<unsigned char> tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait, isc_tpb_read_committed,
                                          isc_tpb_rec_version};
        if (wait_ > 0) {
            tpb = {isc_tpb_version3, isc_tpb_read, isc_tpb_wait, isc_tpb_read_committed, isc_tpb_no_rec_version,
                   isc_tpb_lock_timeout, 4};
            // Adds the 4-byte timeout, lowest byte first: 20 seconds becomes 20, 0, 0, 0.
            for (int shift = 0; shift < 32; shift += 8)
                tpb.push_back(static_cast<unsigned char>(wait_ >> shift));
        }
        IAttachment* a = attachment_.handle();
        handle_ = guarded([&](ThrowStatusWrapper* st) { return a->startTransaction(st, unsigned(tpb.size()), tpb.data()); });
    }
    return handle_;
}

// Gives up the handle without a commit or rollback; it is used where ending the transaction has
// failed.
void Transaction::release()
{
    if (handle_)
        handle_->release();
    handle_ = nullptr;
}

// The end count lets a Savepoint notice that its transaction has ended since it was set. The write
// count starts again from zero.
void Transaction::ended()
{
    ++ends_;
    writes_ = 0;
}

// Does nothing when the transaction never started. The handle is cleared only after the commit
// succeeds, so a failed commit leaves it for rollback or release.
void Transaction::commit()
{
    if (!handle_)
        return;
    guarded([&](ThrowStatusWrapper* st) {
        handle_->commit(st);
        return 0;
    });
    handle_ = nullptr;
    ended();
}

// Mirrors commit: a failed rollback keeps the handle.
void Transaction::rollback()
{
    if (!handle_)
        return;
    guarded([&](ThrowStatusWrapper* st) {
        handle_->rollback(st);
        return 0;
    });
    handle_ = nullptr;
    ended();
}

// Starts a transaction if none is running. The handle stays valid afterwards, but the call still
// counts as an end, so earlier savepoints become stale.
void Transaction::commitRetaining()
{
    ITransaction* t = handle();
    guarded([&](ThrowStatusWrapper* st) {
        t->commitRetaining(st);
        return 0;
    });
    ended();
}

// Same as commitRetaining, but the work is undone instead.
void Transaction::rollbackRetaining()
{
    ITransaction* t = handle();
    guarded([&](ThrowStatusWrapper* st) {
        t->rollbackRetaining(st);
        return 0;
    });
    ended();
}

// ---------------------------------------------------------------- Savepoint

Savepoint::Savepoint(Transaction& tr) : tr_(tr), uncaughtAtStart_(std::uncaught_exceptions())
{
    // A function-local static, so savepoint names do not repeat anywhere in the program.
    static int counter = 0;
    name_ = QStringLiteral("KOMUT_%1").arg(++counter);
    // Recorded before SAVEPOINT runs; run also restores the count, so creating the savepoint adds
    // no write.
    writesAtStart_ = tr_.writes_;
    run(QStringLiteral("SAVEPOINT "));
    ends_ = tr_.ends_;
}

// The savepoint's own statements write nothing of the user's.
void Savepoint::run(const QString& command)
{
    // Commands run through executeImmediate, which counts a write, so the count is put back
    // afterwards.
    const int writes = tr_.writes_;
    tr_.attachment().executeImmediate(command + name_, tr_);
    tr_.writes_ = writes;
}

// False once the savepoint has been rolled back, once its transaction has ended or been retained
// since it was set, or when the transaction or attachment is gone. In any of these cases there is
// nothing left to undo or release.
bool Savepoint::stillOpen() const
{
    return !done_ && tr_.ends_ == ends_ && tr_.isActive() && tr_.attachment().isOpen();
}

// Undoes the work since the savepoint and then releases it. The write count is restored, and done
// stops the destructor from acting again.
void Savepoint::rollback()
{
    if (!stillOpen())
        return;
    run(QStringLiteral("ROLLBACK TO SAVEPOINT "));
    run(QStringLiteral("RELEASE SAVEPOINT "));
    tr_.writes_ = writesAtStart_;
    done_ = true;
}

Savepoint::~Savepoint()
{
    if (!stillOpen())
        return;
    // Compared against the count at construction, as in Transaction, so only an exception thrown
    // inside the savepoint's own scope rolls it back.
    const bool failed = std::uncaught_exceptions() > uncaughtAtStart_;
    try {
        run(failed ? QStringLiteral("ROLLBACK TO SAVEPOINT ") : QStringLiteral("RELEASE SAVEPOINT "));
        if (failed)
            tr_.writes_ = writesAtStart_;
    } catch (const err::Failure&) {
        // The transaction itself is gone (a lost connection); nothing is left to undo.
    }
}

// ---------------------------------------------------------------- values

QByteArray BlobAccess::read(const void* blobId) const
{
    // Both handles are fetched first, which throws if the attachment is closed and starts the
    // transaction if needed.
    IAttachment* a = attachment->handle();
    ITransaction* t = transaction->handle();
    return guarded([&](ThrowStatusWrapper* st) {
        ISC_QUAD id;
        // The blob id is taken from the message bytes, where decodeValue passes the field's data.
        std::memcpy(&id, blobId, sizeof id);
        IBlob* blob = a->openBlob(st, t, &id, 0, nullptr);
        QByteArray data;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            // Reads in pieces of up to 32768 bytes. Every result other than no-data, including a
            // partly read segment, is appended.
            const int r = blob->getSegment(st, sizeof chunk, chunk, &got);
            if (r == IStatus::RESULT_NO_DATA)
                break;
            data.append(chunk, int(got));
        }
        blob->close(st);
        return data;
    });
}

void BlobAccess::write(const QByteArray& data, void* blobId) const
{
    IAttachment* a = attachment->handle();
    ITransaction* t = transaction->handle();
    guarded([&](ThrowStatusWrapper* st) {
        ISC_QUAD id;
        IBlob* blob = a->createBlob(st, t, &id, 0, nullptr);
        constexpr int kSegment = 32768;
        // The data goes in segments of at most 32768 bytes: 70000 bytes are written as 32768,
        // 32768 and 4464. Empty data writes no segment at all.
        for (int at = 0; at < data.size(); at += kSegment)
            blob->putSegment(st, unsigned(std::min(kSegment, int(data.size()) - at)), data.constData() + at);
        blob->close(st);
        // The new id is copied into the message only after the blob is closed.
        std::memcpy(blobId, &id, sizeof id);
        return 0;
    });
}

// Only the listed integer and floating types count; a numeric-looking string does not.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Turns one value of the message into a QVariant. The data points at the field's offset, and the
// caller has already checked the null flag.
QVariant decodeValue(const Field& f, const unsigned char* data, const BlobAccess* blobs)
{
    switch (f.type) {
    case SQL_VARYING:
        // A 2-byte length prefix comes first, followed by that many bytes of UTF-8.
        return QString::fromUtf8(reinterpret_cast<const char*>(data) + 2, load<quint16>(data));
    case SQL_TEXT: {
        // A fixed-length value is padded with spaces to the column length. All trailing spaces are
        // removed, including any that were part of the stored text.
        QString s = QString::fromUtf8(reinterpret_cast<const char*>(data), int(f.length));
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    }
    case SQL_SHORT:
        return scaledValue(f, load<qint16>(data));
    case SQL_LONG:
        return scaledValue(f, load<qint32>(data));
    case SQL_INT64:
        return scaledValue(f, load<qint64>(data));
    case SQL_FLOAT:
        return double(load<float>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return load<double>(data);
    case SQL_TYPE_DATE:
        // Dates are stored as days counted from the engine's day zero.
        return QDate::fromJulianDay(load<ISC_DATE>(data) + kJulianDayOfFirebirdZero);
    case SQL_TYPE_TIME:
        return decodeTime(load<ISC_TIME>(data));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(data);
        return QDateTime(QDate::fromJulianDay(ts.timestamp_date + kJulianDayOfFirebirdZero),
                         decodeTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        // Any nonzero byte reads as true.
        return bool(*data);
    case SQL_BLOB: {
        // Without blob access, a BLOB reads as an invalid QVariant.
        if (!blobs)
            return {};
        const QByteArray bytes = blobs->read(data);
        return f.subType == 1 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
    }
    default:
        return {};
    }
}

// Writes one QVariant into the message at the field's offset. For a BLOB it first creates the blob
// and then stores its id.
void encodeValue(const Field& f, const QVariant& v, unsigned char* data, const BlobAccess* blobs)
{
    switch (f.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        // A QDate bound to a text column is written in ISO form.
        const QByteArray bytes = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                                                                : v.toString().toUtf8();
        // The check is in bytes, so a multi-byte character counts for more than one.
        if (unsigned(bytes.size()) > f.length)
            throw err::ValidationError(QStringLiteral("Metin alana sığmıyor: %1 (en çok %2 bayt)").arg(f.name).arg(f.length));
        if (f.type == SQL_VARYING) {
            const quint16 n = quint16(bytes.size());
            std::memcpy(data, &n, sizeof n);
            std::memcpy(data + 2, bytes.constData(), n);
        } else {
            // Fixed-length text is padded with spaces up to the column length.
            std::memset(data, ' ', f.length);
            std::memcpy(data, bytes.constData(), size_t(bytes.size()));
        }
        return;
    }
    case SQL_SHORT:
        return storeInteger<qint16>(f, toScaled(f, v), data);
    case SQL_LONG:
        return storeInteger<qint32>(f, toScaled(f, v), data);
    case SQL_INT64:
        return storeInteger<qint64>(f, toScaled(f, v), data);
    case SQL_FLOAT: {
        const float x = float(v.toDouble());
        std::memcpy(data, &x, sizeof x);
        return;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const double x = v.toDouble();
        std::memcpy(data, &x, sizeof x);
        return;
    }
    case SQL_TYPE_DATE: {
        const ISC_DATE d = ISC_DATE(toDate(f, v).toJulianDay() - kJulianDayOfFirebirdZero);
        std::memcpy(data, &d, sizeof d);
        return;
    }
    case SQL_TYPE_TIME: {
        const ISC_TIME t = encodeTime(toTime(f, v));
        std::memcpy(data, &t, sizeof t);
        return;
    }
    case SQL_TIMESTAMP: {
        // A value that does not convert to a valid date-time, such as text in dd.MM.yyyy form,
        // goes through toDate and becomes that day at midnight.
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            dt = QDateTime(toDate(f, v), QTime(0, 0));
        ISC_TIMESTAMP ts;
        ts.timestamp_date = ISC_DATE(dt.date().toJulianDay() - kJulianDayOfFirebirdZero);
        ts.timestamp_time = encodeTime(dt.time());
        std::memcpy(data, &ts, sizeof ts);
        return;
    }
    case SQL_BOOLEAN:
        *data = v.toBool() ? 1 : 0;
        return;
    case SQL_BLOB: {
        if (!blobs)
            throw err::MisuseError(QStringLiteral("BLOB yazılamıyor: %1").arg(f.name));
        // A QByteArray is stored as given; every other value is stored as its text in UTF-8.
        const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        blobs->write(bytes, data);
        return;
    }
    default:
        throw err::MisuseError(QStringLiteral("Desteklenmeyen alan türü: %1").arg(f.name));
    }
}

// A varying value counts its 2-byte prefix plus its actual bytes, so "abc" gives 5; every other
// type takes its full column length.
unsigned valueSize(const Field& f, const unsigned char* data)
{
    return f.type == SQL_VARYING ? 2u + load<quint16>(data) : f.length;
}

// ---------------------------------------------------------------- named parameters

NamedSql parseNamedParameters(const QString& sql)
{
    // Copies the SQL character by character, turning each :NAME outside literals and comments into
    // ? and recording the name's position.
    NamedSql out;
    out.sql.reserve(sql.size());
    const int n = int(sql.size());
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNamePart = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // The contents of quoted literals and identifiers are copied as they are, so a colon
        // inside them is never taken as a parameter.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside a literal is an escaped quote and keeps us inside.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote runs to the end of the text.
            j = std::min(j + 1, n);
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = int(sql.indexOf(QLatin1Char('\n'), i));
            j = j < 0 ? n : j;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNamePart(sql[j]))
                ++j;
            // Names are uppercased and recorded once per occurrence. For example, A = :x or B = :X
            // gives the positions X and X, and both are bound from the single value stored under
            // X.
            out.positions << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Attachment& attachment, Transaction& transaction)
    : attachment_(attachment), transaction_(&transaction)
{
}

// Frees the cursor, metadata and statement handles through release.
Statement::~Statement() { release(); }

// Frees engine objects in reverse order of creation. A prepared statement is freed on the engine,
// and if that fails it is at least released. Bound values in values_ are not cleared, so they
// survive a later prepare.
void Statement::release()
{
    if (cursor_) {
        cursor_->release();
        cursor_ = nullptr;
    }
    if (inMeta_) {
        inMeta_->release();
        inMeta_ = nullptr;
    }
    if (outMeta_) {
        outMeta_->release();
        outMeta_ = nullptr;
    }
    if (handle_) {
        if (isPrepared()) {
            IStatement* h = handle_;
            try {
                guarded([&](ThrowStatusWrapper* st) {
                    h->free(st);
                    return 0;
                });
            } catch (const err::Failure&) {
                h->release();
            }
        } else {
            handle_->release();
        }
        handle_ = nullptr;
    }
    params_.clear();
    columns_.clear();
    positions_.clear();
    isSelect_ = false;
}

void Statement::prepare(const QString& sql)
{
    // Any earlier statement is freed first, so one Statement can be prepared again and again.
    release();
    const NamedSql named = parseNamedParameters(sql);
    const QByteArray text = named.sql.toUtf8();
    IAttachment* a = attachment_.handle();
    ITransaction* t = transaction_->handle();
    handle_ = guarded([&](ThrowStatusWrapper* st) {
        return a->prepare(st, t, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    });
    sql_ = sql;
    // Records which attach this statement was prepared under.
    generation_ = attachment_.generation();
    positions_ = named.positions;
    guarded([&](ThrowStatusWrapper* st) {
        const unsigned type = handle_->getType(st);
        isSelect_ = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        inMeta_ = handle_->getInputMetadata(st);
        outMeta_ = handle_->getOutputMetadata(st);
        in_ = QByteArray(int(inMeta_->getMessageLength(st)), '\0');
        out_ = QByteArray(int(outMeta_->getMessageLength(st)), '\0');
        return 0;
    });
    params_ = describe(inMeta_);
    columns_ = describe(outMeta_);
    // The count differs when the SQL contains ? markers written by hand, since
    // parseNamedParameters records no name for them. The statement is freed before throwing, so it
    // is left unprepared.
    if (params_.size() != size_t(positions_.size())) {
        const auto count = params_.size();
        release();
        throw err::MisuseError(QStringLiteral("Parametre sayısı uyuşmuyor (%1 / %2): %3")
                        .arg(named.positions.size()).arg(count).arg(sql));
    }
}

// Each name appears once, in the order of its first appearance.
QStringList Statement::parameterNames() const
{
    QStringList names;
    for (const QString& p : positions_)
        if (!names.contains(p))
            names << p;
    return names;
}

// Only names that appear in the prepared SQL are accepted. The value is stored under its uppercase
// form and bound at the next execute or open.
void Statement::setParameter(const QString& name, const QVariant& value)
{
    const QString key = name.toUpper();
    if (!positions_.contains(key))
        throw err::MisuseError(QStringLiteral("Parametre bulunamadı: %1").arg(name));
    values_.insert(key, value);
}

void Statement::clearParameters() { values_.clear(); }

// The input buffer is zeroed on every call, so nothing from an earlier binding remains. A name
// that was never set gives an invalid QVariant, which is sent as NULL.
void Statement::bindInput()
{
    if (!handle_)
        throw err::MisuseError(QStringLiteral("Sorgu hazırlanmadı"));
    auto* buffer = reinterpret_cast<unsigned char*>(in_.data());
    std::memset(buffer, 0, size_t(in_.size()));
    const BlobAccess blobs = blobAccess();
    for (size_t i = 0; i < params_.size(); ++i) {
        const Field& f = params_[i];
        const QVariant v = values_.value(positions_[int(i)]);
        auto* nullFlag = reinterpret_cast<short*>(buffer + f.nullOffset);
        if (v.isNull() || !v.isValid()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        // Checked before encoding so the error can name the parameter. The reported limit is the
        // column's bytes divided by four: a 40-byte column allows 10 characters.
        if ((f.type == SQL_VARYING || f.type == SQL_TEXT) && v.typeId() != QMetaType::QDate) {
            // Parameters arrive in the attachment's UTF8: four bytes a character at most.
            const qsizetype bytes = v.toString().toUtf8().size();
            if (bytes > qsizetype(f.length))
                throw err::TooLongError(QStringLiteral("Metin alana sığmıyor: %1 (en çok %2 bayt)").arg(positions_[int(i)]).arg(f.length),
                                        positions_[int(i)], int(f.length / 4));
        }
        encodeValue(f, v, buffer + f.offset, &blobs);
    }
}

void Statement::execute()
{
    // A select runs through open, fetch and closeCursor and keeps only its first row for value()
    // to read.
    if (isSelect_) {
        open();
        if (!fetch())
            std::memset(out_.data(), 0xFF, size_t(out_.size()));  // every null flag set: no row
        closeCursor();
        return;
    }
    bindInput();
    ITransaction* t = transaction_->handle();
    try {
        guarded([&](ThrowStatusWrapper* st) {
            handle_->execute(st, t, inMeta_, in_.data(), outMeta_, out_.data());
            return 0;
        });
    } catch (Error& e) {
        nameTooLong(e);
        throw;
    }
    // Counted only after success; a select never counts as a write.
    ++transaction_->writes_;
}

// The engine names the column's length and the text's, never the column: the parameter holding
// a text of that length is the one (a statement over a table names its parameters by columns).
void Statement::nameTooLong(Error& e) const
{
    // Does nothing for other errors, or when a field has already been named.
    if (!e.isTooLong() || !e.field().isEmpty())
        return;
    QString longer;
    for (const QString& name : positions_) {
        const QVariant v = values_.value(name);
        // The first string value longer than the limit is taken. With a limit of 150, a
        // 160-character value matches. A value of another type, or a limit of 0, matches nothing,
        // and the field is then set empty.
        if (v.typeId() == QMetaType::QString && e.maxLength() > 0 && v.toString().size() > e.maxLength()) {
            longer = name;
            break;
        }
    }
    e.setField(longer);
}

// Closes any earlier cursor, then binds the current values and opens a new one.
void Statement::open()
{
    closeCursor();
    bindInput();
    ITransaction* t = transaction_->handle();
    cursor_ = guarded([&](ThrowStatusWrapper* st) {
        return handle_->openCursor(st, t, inMeta_, in_.data(), outMeta_, 0);
    });
}

// Each successful fetch overwrites the output buffer with the next row. The result is false at the
// end of the rows or when no cursor is open.
bool Statement::fetch()
{
    if (!cursor_)
        return false;
    return guarded([&](ThrowStatusWrapper* st) { return cursor_->fetchNext(st, out_.data()) == IStatus::RESULT_OK; });
}

// The pointer is cleared first, so a failed close still leaves no cursor. The cursor is released
// before the failure is rethrown.
void Statement::closeCursor()
{
    if (!cursor_)
        return;
    IResultSet* c = cursor_;
    cursor_ = nullptr;
    try {
        guarded([&](ThrowStatusWrapper* st) {
            c->close(st);
            return 0;
        });
    } catch (const err::Failure&) {
        c->release();
        throw;
    }
}

// Matches the column alias without regard to case; the first match wins, and -1 means no column
// has that name.
int Statement::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Reads the column's null flag in the current row; any nonzero flag means null. columns_.at throws
// for an index out of range.
bool Statement::isNull(int column) const
{
    const Field& f = columns_.at(size_t(column));
    return load<short>(rowBuffer() + f.nullOffset) != 0;
}

// A null column reads as an invalid QVariant; BLOBs are read through this statement's attachment
// and transaction.
QVariant Statement::value(int column) const
{
    if (isNull(column))
        return {};
    const Field& f = columns_.at(size_t(column));
    const BlobAccess blobs = blobAccess();
    return decodeValue(f, rowBuffer() + f.offset, &blobs);
}

// An unknown name becomes a MisuseError instead of the -1 that columnIndex returns.
QVariant Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw err::MisuseError(QStringLiteral("Alan bulunamadı: %1").arg(name));
    return value(i);
}

}  // namespace db
