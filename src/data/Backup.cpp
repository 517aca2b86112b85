#include "Backup.h"

#include "EngineCall.h"
#include "Firebird.h"

#include <firebird/Interface.h>

#include <QRegularExpression>
#include <exception>

using namespace Firebird;

namespace db {

namespace {

// Progress lines of a large table come after every so many rows.
constexpr int kProgressInterval = 20000;

using engine::guarded;
using engine::master;
using engine::provider;

// A parameter block built by the client's own builder.
class Block {
public:
    explicit Block(unsigned kind)
    {
        builder_ = guarded([&](ThrowStatusWrapper* st) { return master()->getUtilInterface()->getXpbBuilder(st, kind, nullptr, 0); });
    }
    ~Block() { builder_->dispose(); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    Block& tag(unsigned char t)
    {
        guarded([&](ThrowStatusWrapper* st) {
            builder_->insertTag(st, t);
            return 0;
        });
        return *this;
    }
    Block& text(unsigned char t, const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        guarded([&](ThrowStatusWrapper* st) {
            builder_->insertString(st, t, bytes.constData());
            return 0;
        });
        return *this;
    }
    Block& number(unsigned char t, int value)
    {
        guarded([&](ThrowStatusWrapper* st) {
            builder_->insertInt(st, t, value);
            return 0;
        });
        return *this;
    }
    QByteArray bytes() const
    {
        return guarded([&](ThrowStatusWrapper* st) {
            return QByteArray(reinterpret_cast<const char*>(builder_->getBuffer(st)), int(builder_->getBufferLength(st)));
        });
    }

private:
    IXpbBuilder* builder_;
};

// One attachment to a services manager, detached on the way out whatever happens.
class Service {
public:
    Service(const QString& manager, const DbLogin& login)
    {
        Block spb(IXpbBuilder::SPB_ATTACH);
        spb.text(isc_spb_user_name, login.user).text(isc_spb_password, login.password);
        // File names below are UTF-8 whatever the locale ("Düğün Salonu/FIRMA.FDB").
        spb.tag(isc_spb_utf8_filename);
        const QByteArray block = spb.bytes();
        const QByteArray name = manager.toUtf8();
        handle_ = guarded([&](ThrowStatusWrapper* st) {
            return provider()->attachServiceManager(st, name.constData(), unsigned(block.size()),
                                                    reinterpret_cast<const unsigned char*>(block.constData()));
        });
    }
    ~Service()
    {
        try {
            guarded([&](ThrowStatusWrapper* st) {
                handle_->detach(st);
                return 0;
            });
        } catch (const Error&) {
            handle_->release();
        }
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void start(const QByteArray& spb)
    {
        guarded([&](ThrowStatusWrapper* st) {
            handle_->start(st, unsigned(spb.size()), reinterpret_cast<const unsigned char*>(spb.constData()));
            return 0;
        });
    }

    // Hands every output line to `line` until the service has finished. A failed backup or
    // restore raises its error from here. When `line` raises, the rest of the output is still
    // read before the error goes on: a service left running would go on writing its file
    // after the caller has given it up.
    void readLines(const std::function<void(const QString&)>& line)
    {
        static const unsigned char receive[] = {isc_info_svc_line};
        unsigned char buffer[16384];
        std::exception_ptr failure;
        for (;;) {
            guarded([&](ThrowStatusWrapper* st) {
                handle_->query(st, 0, nullptr, sizeof receive, receive, sizeof buffer, buffer);
                return 0;
            });
            if (buffer[0] != isc_info_svc_line)
                break;
            const unsigned length = unsigned(buffer[1]) | (unsigned(buffer[2]) << 8);
            if (length == 0)
                break;
            if (failure)
                continue;
            try {
                if (length > sizeof buffer - 3)
                    throw Error(QStringLiteral("Yedekleme hizmetinin çıktısı okunamadı"));
                line(QString::fromUtf8(reinterpret_cast<const char*>(buffer) + 3, int(length)));
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    IService* handle_ = nullptr;
};

// The rows a backup reports per table, read from the engine's verbose output.
class BackupLog {
public:
    void add(const QString& line);
    const TableRows& rows() const { return rows_; }
    // The table whose rows are being copied now and how many so far; empty between tables.
    const QString& table() const { return table_; }
    qint64 current() const { return current_; }

private:
    TableRows rows_;
    QString table_;
    qint64 current_ = 0;
};

// The engine's lines read "gbak:    writing data for table REZERVASYON", then, every so many
// rows and once at the end, "gbak:20000 records written" (or "restored").
void BackupLog::add(const QString& line)
{
    static const QRegularExpression start(QStringLiteral("(?:writing|restoring) data for table (\\S+)"));
    static const QRegularExpression count(QStringLiteral("(\\d+) records (?:written|restored)"));
    if (const auto m = start.match(line); m.hasMatch()) {
        table_ = m.captured(1);
        current_ = 0;
        rows_.insert(table_, 0);
        return;
    }
    if (table_.isEmpty())
        return;
    if (const auto m = count.match(line); m.hasMatch()) {
        current_ = m.captured(1).toLongLong();
        rows_.insert(table_, current_);
        return;
    }
    // Any other line ends the table's part (its indexes follow its data).
    table_.clear();
    current_ = 0;
}

void run(const QString& manager, const DbLogin& login, const QByteArray& spb, BackupLog& log, const TableProgress& progress)
{
    Service service(manager, login);
    service.start(spb);
    service.readLines([&](const QString& line) {
        log.add(line);
        if (progress && !log.table().isEmpty())
            progress(log.table(), log.current());
    });
}

}  // namespace

ServiceTarget serviceTarget(const QString& database)
{
    if (!datafolder::isServerPath(database))
        return {QStringLiteral("service_mgr"), database};
    const qsizetype colon = database.indexOf(u':');
    return {database.left(colon + 1) + QStringLiteral("service_mgr"), database.mid(colon + 1)};
}

TableRows backupDatabase(const QString& database, const QString& backupFile, const DbLogin& login,
                         const TableProgress& progress)
{
    const ServiceTarget target = serviceTarget(database);
    Block spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_backup)
        .text(isc_spb_dbname, target.file)
        .text(isc_spb_bkp_file, backupFile)
        .number(isc_spb_verbint, kProgressInterval);
    BackupLog log;
    run(target.manager, login, spb.bytes(), log, progress);
    return log.rows();
}

void restoreDatabase(const QString& backupFile, const QString& database, const DbLogin& login, const TableProgress& progress)
{
    const ServiceTarget target = serviceTarget(database);
    Block spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore)
        .text(isc_spb_bkp_file, backupFile)
        .text(isc_spb_dbname, target.file)
        .number(isc_spb_verbint, kProgressInterval)
        .number(isc_spb_options, isc_spb_res_create);
    BackupLog log;
    run(target.manager, login, spb.bytes(), log, progress);
}

}  // namespace db
