#include "store.h"

#include "crashpoint.h"
#include "password.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <QVariant>

namespace {

// Each entry moves the schema one version up. Never edit a shipped entry:
// add a new one. %ID% is the auto-increment key of the dialect.
const char *const kMigrations[] = {
    // 1: the whole first schema
    "CREATE TABLE accounts ("
    " id %ID%, name TEXT NOT NULL UNIQUE, salt TEXT NOT NULL, hash TEXT NOT NULL,"
    " iterations INTEGER NOT NULL, snp INTEGER NOT NULL DEFAULT 0,"
    " putg INTEGER NOT NULL DEFAULT 0, putgm INTEGER NOT NULL DEFAULT 0,"
    " disabled INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL);"
    "CREATE TABLE applications ("
    " id %ID%, predpr TEXT NOT NULL, fio TEXT NOT NULL, mail TEXT NOT NULL,"
    " city TEXT NOT NULL, dol TEXT NOT NULL, tel TEXT NOT NULL,"
    " snp INTEGER NOT NULL, putg INTEGER NOT NULL, putgm INTEGER NOT NULL,"
    " flan INTEGER NOT NULL, zat INTEGER NOT NULL, opros INTEGER NOT NULL,"
    " mail_key TEXT NOT NULL UNIQUE, name_key TEXT NOT NULL UNIQUE,"
    " status TEXT NOT NULL DEFAULT 'pending', account_name TEXT, created TEXT NOT NULL);"
    "CREATE TABLE orders ("
    " id %ID%, account_id BIGINT NOT NULL REFERENCES accounts(id), code INTEGER NOT NULL,"
    " row_count INTEGER NOT NULL, created TEXT NOT NULL);"
    "CREATE TABLE order_rows ("
    " id %ID%, order_id BIGINT NOT NULL REFERENCES orders(id), row_index INTEGER NOT NULL,"
    " designation TEXT NOT NULL, quantity TEXT NOT NULL, size TEXT NOT NULL,"
    " drawing TEXT NOT NULL, description TEXT NOT NULL, UNIQUE (order_id, row_index));"
    "CREATE TABLE questionnaires ("
    " id %ID%, account_id BIGINT REFERENCES accounts(id), code INTEGER NOT NULL,"
    " created TEXT NOT NULL);"
    "CREATE TABLE questionnaire_fields ("
    " questionnaire_id BIGINT NOT NULL REFERENCES questionnaires(id), name TEXT NOT NULL,"
    " type TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (questionnaire_id, name));"
    "CREATE TABLE uploads ("
    " id %ID%, kind INTEGER NOT NULL, client_name TEXT NOT NULL,"
    " stored_name TEXT NOT NULL UNIQUE, size BIGINT NOT NULL, sha256 TEXT NOT NULL,"
    " account_id BIGINT REFERENCES accounts(id), order_id BIGINT REFERENCES orders(id),"
    " row_index TEXT, order_row_id BIGINT REFERENCES order_rows(id),"
    " questionnaire_id BIGINT REFERENCES questionnaires(id), created TEXT NOT NULL);"
    "CREATE INDEX order_rows_order ON order_rows(order_id);"
    "CREATE INDEX uploads_order ON uploads(order_id);"
    "CREATE INDEX uploads_questionnaire ON uploads(questionnaire_id)",
    // 2: e-mail addresses of accounts, and the outbox of messages to send
    "ALTER TABLE accounts ADD COLUMN email TEXT NOT NULL DEFAULT '';"
    "CREATE TABLE outbox ("
    " id %ID%, kind TEXT NOT NULL, message_id TEXT NOT NULL UNIQUE, recipient TEXT NOT NULL,"
    " format TEXT NOT NULL DEFAULT '', order_id BIGINT REFERENCES orders(id),"
    " questionnaire_id BIGINT REFERENCES questionnaires(id),"
    " application_id BIGINT REFERENCES applications(id), status TEXT NOT NULL DEFAULT 'queued',"
    " attempts INTEGER NOT NULL DEFAULT 0, last_error TEXT NOT NULL DEFAULT '',"
    " next_attempt TEXT NOT NULL, queued TEXT NOT NULL, created TEXT NOT NULL, sent TEXT,"
    " lease_owner TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX outbox_due ON outbox(status, next_attempt)",
    // 3: file contents, for servers on PostgreSQL that share no disk
    "CREATE TABLE upload_contents ("
    " stored_name TEXT PRIMARY KEY REFERENCES uploads(stored_name), content BYTEA NOT NULL)",
};

QString key(const QString &s)
{
    return s.simplified().toCaseFolded();
}

// A null text would be bound as SQL NULL; the client means an empty cell.
QString nn(const QString &s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

int toInt(bool b)
{
    return b ? 1 : 0;
}

QString variantType(const QVariant &v)
{
    return QString::fromLatin1(v.typeName() ? v.typeName() : "null");
}

QString variantText(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QStringList:
        return v.toStringList().join(QLatin1Char('\n'));
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
    default:
        return v.toString();
    }
}

QVariant textToVariant(const QString &type, const QString &text)
{
    if (type == QLatin1String("bool"))
        return text == QLatin1String("true");
    if (type == QLatin1String("int"))
        return text.toInt();
    if (type == QLatin1String("uint"))
        return text.toUInt();
    if (type == QLatin1String("qlonglong"))
        return text.toLongLong();
    if (type == QLatin1String("double"))
        return text.toDouble();
    if (type == QLatin1String("QStringList"))
        return text.split(QLatin1Char('\n'));
    if (type == QLatin1String("null"))
        return QVariant();
    return text;
}

QString csvCell(const QString &s)
{
    QString out = s;
    // A leading formula character would be run by spreadsheet programs; a tab
    // or carriage return in front of one is skipped by some of them.
    if (!out.isEmpty() && QStringLiteral("=+-@\t\r").contains(out.at(0)))
        out.prepend(QLatin1Char('\''));
    if (out.contains(QLatin1Char('"')) || out.contains(QLatin1Char(';'))
        || out.contains(QLatin1Char('\n')) || out.contains(QLatin1Char('\r'))
        || out.contains(QLatin1Char(','))) {
        out.replace(QLatin1String("\""), QLatin1String("\"\""));
        out = QLatin1Char('"') + out + QLatin1Char('"');
    }
    return out;
}

} // namespace

bool Access::parse(const QString &text, Access *out)
{
    Access a;
    const QStringList words = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &raw : words) {
        const QString w = raw.trimmed().toLower();
        if (w == QLatin1String("snp"))
            a.snp = true;
        else if (w == QLatin1String("putg"))
            a.putg = true;
        else if (w == QLatin1String("putgm"))
            a.putgm = true;
        else if (!w.isEmpty())
            return false;
    }
    *out = a;
    return true;
}

QString Access::toString() const
{
    QStringList l;
    if (snp)
        l << QStringLiteral("SNP");
    if (putg)
        l << QStringLiteral("PUTG");
    if (putgm)
        l << QStringLiteral("PUTGm");
    return l.join(QLatin1Char(','));
}

Store::Store()
    : m_connection(QStringLiteral("vintaro-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Store::~Store()
{
    close();
}

void Store::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool Store::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

QString Store::now() const
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString Store::sqlError(const QSqlQuery &q) const
{
    return q.lastError().text();
}

void Store::recover()
{
    if (!m_postgres || !m_suspect)
        return;
    m_suspect = false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return;
    // The database server restarted or dropped us: connect anew, so that one
    // lost connection costs one refused request, not every later one.
    qWarning().noquote() << "database connection lost (" << probe.lastError().text() << "), reconnecting";
    db.close();
    if (db.open())
        exec(QStringLiteral("SET client_min_messages = warning"));
    else
        m_suspect = true;
}

bool Store::begin(QSqlDatabase &db, QString *error)
{
    // SQLite: take the write lock at the start. A deferred transaction that
    // reads first and writes later fails at once, without the busy timeout,
    // when another connection (the mail sender, an operator command) has
    // written in between.
    if (!m_postgres) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return true;
        *error = q.lastError().text();
        return false;
    }
    if (db.transaction())
        return true;
    m_suspect = true;
    *error = db.lastError().text();
    return false;
}

// A failed commit leaves the transaction open on some drivers; end it.
bool Store::commit(QSqlDatabase &db, QString *error)
{
    if (db.commit())
        return true;
    m_suspect = true;
    *error = db.lastError().text();
    db.rollback();
    return false;
}

bool Store::exec(QSqlQuery &q)
{
    if (q.exec())
        return true;
    m_suspect = true;
    m_error = sqlError(q);
    qWarning().noquote() << "SQL failed:" << m_error << "in" << q.lastQuery().left(200);
    return false;
}

bool Store::exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (q.exec(sql))
        return true;
    m_suspect = true;
    m_error = sqlError(q);
    qWarning().noquote() << "SQL failed:" << m_error << "in" << sql.left(200);
    return false;
}

bool Store::open(const QString &dbUrl, const QString &dataDir, QString *error)
{
    close();
    QSqlDatabase db;
    if (dbUrl.isEmpty()) {
        m_postgres = false;
        if (!QDir().mkpath(dataDir)) {
            *error = QStringLiteral("cannot create data directory %1").arg(dataDir);
            return false;
        }
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(QDir(dataDir).filePath(QStringLiteral("vintaro.sqlite")));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        const QUrl url(dbUrl);
        if (!url.isValid()
            || (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres"))
            || url.host().isEmpty() || url.path().size() < 2) {
            *error = QStringLiteral("database URL must look like postgresql://user:pass@host[:port]/db");
            return false;
        }
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            *error = QStringLiteral("the PostgreSQL driver QPSQL is missing (Debian package libqt5sql5-psql)");
            return false;
        }
        m_postgres = true;
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName(QUrl::FullyDecoded));
        db.setPassword(url.password(QUrl::FullyDecoded));
        db.setDatabaseName(url.path(QUrl::FullyDecoded).mid(1));
    }
    if (!db.open()) {
        *error = QStringLiteral("cannot open the database: %1").arg(db.lastError().text());
        close();
        return false;
    }
    if (m_postgres) {
        // "already exists, skipping" notices would mix into operator output.
        exec(QStringLiteral("SET client_min_messages = warning"));
    } else {
        // WAL with full sync: an acknowledged order survives a power cut.
        if (!exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !exec(QStringLiteral("PRAGMA synchronous=FULL"))
            || !exec(QStringLiteral("PRAGMA foreign_keys=ON"))) {
            *error = m_error;
            close();
            return false;
        }
    }
    if (!migrate()) {
        *error = QStringLiteral("database migration failed: %1").arg(m_error);
        close();
        return false;
    }
    return true;
}

int Store::schemaVersion()
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

int Store::latestSchemaVersion()
{
    return int(sizeof kMigrations / sizeof kMigrations[0]);
}

bool Store::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied TEXT NOT NULL)")))
        return false;
    const int total = int(sizeof kMigrations / sizeof kMigrations[0]);
    for (int v = qMax(1, schemaVersion() + 1); v <= total; ++v) {
        // Several servers may start together on one database: take the
        // write lock first, then look again whether the step is still due.
        if (m_postgres) {
            if (!db.transaction() || !exec(QStringLiteral("SELECT pg_advisory_xact_lock(630001)"))) {
                m_error = db.lastError().text();
                db.rollback();
                return false;
            }
        } else if (!exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            return false;
        }
        if (schemaVersion() >= v) {
            db.commit();
            continue;
        }
        QString sql = QString::fromUtf8(kMigrations[v - 1]);
        sql.replace(QLatin1String("%ID%"), m_postgres ? QLatin1String("BIGSERIAL PRIMARY KEY")
                                                      : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
        bool ok = true;
        for (const QString &stmt : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!stmt.trimmed().isEmpty() && !exec(stmt)) {
                ok = false;
                break;
            }
        }
        if (ok) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, ?)"));
            q.addBindValue(v);
            q.addBindValue(now());
            ok = exec(q);
        }
        if (!ok || !db.commit()) {
            if (ok)
                m_error = db.lastError().text();
            db.rollback();
            return false;
        }
    }
    return true;
}

int Store::accountCount()
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM accounts")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

static Account accountFrom(const QSqlQuery &q)
{
    Account a;
    a.id = q.value(0).toLongLong();
    a.name = q.value(1).toString();
    // A row that cannot be read keeps an empty digest, which matches nothing.
    password::fromStored(QByteArray::fromHex(q.value(2).toString().toLatin1()), q.value(3).toString(),
                         q.value(4).toInt(), &a.digest);
    a.access.snp = q.value(5).toInt() != 0;
    a.access.putg = q.value(6).toInt() != 0;
    a.access.putgm = q.value(7).toInt() != 0;
    a.disabled = q.value(8).toInt() != 0;
    return a;
}

// -1: the store could not be read; 0: no such account; 1: found.
int Store::readAccount(const QString &name, Account *out)
{
    recover();
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT id, name, salt, hash, iterations, snp, putg, putgm, disabled FROM accounts WHERE name = ?"));
    q.addBindValue(name);
    if (!exec(q))
        return -1;
    if (!q.next())
        return 0;
    *out = accountFrom(q);
    return 1;
}

bool Store::findAccount(const QString &name, Account *out)
{
    return readAccount(name, out) > 0;
}

Store::AccountState Store::accountState(const QString &name, qint64 id, Account *out)
{
    Account a;
    const int read = readAccount(name, &a);
    if (read < 0)
        return AccountState::Unknown;
    if (read == 0 || a.id != id || a.disabled)
        return AccountState::Gone;
    *out = a;
    return AccountState::Active;
}

QList<Account> Store::accounts()
{
    QList<Account> out;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT id, name, salt, hash, iterations, snp, putg, putgm, disabled FROM accounts ORDER BY id")))
        return out;
    while (q.next())
        out << accountFrom(q);
    return out;
}

bool Store::addAccount(const QString &name, const QString &clearPassword, const Access &access, QString *error)
{
    if (name.isEmpty() || name.contains(QLatin1Char(' ')) || name.size() > 100) {
        *error = QStringLiteral("account name must be 1 to 100 characters without spaces");
        return false;
    }
    Account existing;
    if (findAccount(name, &existing)) {
        *error = QStringLiteral("account %1 exists already").arg(name);
        return false;
    }
    const password::Digest d = password::make(clearPassword, m_passwordCost);
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT INTO accounts (name, salt, hash, iterations, snp, putg, putgm, disabled, created)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"));
    q.addBindValue(name);
    q.addBindValue(QString::fromLatin1(d.salt.toHex()));
    q.addBindValue(password::storedHash(d));
    q.addBindValue(password::storedRounds(d));
    q.addBindValue(toInt(access.snp));
    q.addBindValue(toInt(access.putg));
    q.addBindValue(toInt(access.putgm));
    q.addBindValue(now());
    if (!exec(q)) {
        *error = m_error;
        return false;
    }
    return true;
}

// Binds the name last and runs an UPDATE meant for exactly that account.
bool Store::updateOneAccount(QSqlQuery &q, const QString &name, QString *error)
{
    q.addBindValue(name);
    if (!exec(q)) {
        *error = m_error;
        return false;
    }
    if (q.numRowsAffected() != 1) {
        *error = QStringLiteral("no account %1").arg(name);
        return false;
    }
    return true;
}

bool Store::setDisabled(const QString &name, bool disabled, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("UPDATE accounts SET disabled = ? WHERE name = ?"));
    q.addBindValue(toInt(disabled));
    return updateOneAccount(q, name, error);
}

bool Store::setPassword(const QString &name, const QString &clearPassword, QString *error)
{
    const password::Digest d = password::make(clearPassword, m_passwordCost);
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("UPDATE accounts SET salt = ?, hash = ?, iterations = ? WHERE name = ?"));
    q.addBindValue(QString::fromLatin1(d.salt.toHex()));
    q.addBindValue(password::storedHash(d));
    q.addBindValue(password::storedRounds(d));
    return updateOneAccount(q, name, error);
}

bool Store::upgradeDigest(qint64 accountId, const password::Digest &old, const password::Digest &fresh)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("UPDATE accounts SET salt = ?, hash = ?, iterations = ? WHERE id = ? AND hash = ?"));
    q.addBindValue(QString::fromLatin1(fresh.salt.toHex()));
    q.addBindValue(password::storedHash(fresh));
    q.addBindValue(password::storedRounds(fresh));
    q.addBindValue(accountId);
    q.addBindValue(password::storedHash(old));
    return exec(q) && q.numRowsAffected() == 1;
}

Store::ApplicationResult Store::addApplication(const QVariantMap &f, qint64 *id, QList<MailItem> toSend)
{
    recover();
    const QString predpr = f.value(QStringLiteral("Predpr")).toString();
    const QString fio = f.value(QStringLiteral("FIO")).toString();
    const QString mail = f.value(QStringLiteral("Mail")).toString();
    const QString city = f.value(QStringLiteral("City")).toString();
    const QString dol = f.value(QStringLiteral("Dol")).toString();
    if (predpr.isEmpty() || fio.isEmpty() || mail.isEmpty() || city.isEmpty() || dol.isEmpty()
        || mail.size() > 200 || fio.size() > 500 || predpr.size() > 500)
        return ApplicationResult::Invalid;
    const QString mailKey = key(mail);
    const QString nameKey = key(fio) + QLatin1Char('|') + key(predpr);

    QSqlDatabase db = QSqlDatabase::database(m_connection);
    // An account already called by this address counts as a repeat too.
    Account existing;
    if (findAccount(mail.trimmed(), &existing))
        return ApplicationResult::DuplicateMail;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT mail_key, name_key FROM applications WHERE mail_key = ? OR name_key = ?"));
        q.addBindValue(mailKey);
        q.addBindValue(nameKey);
        if (!exec(q))
            return ApplicationResult::Failed;
        if (q.next())
            return q.value(0).toString() == mailKey ? ApplicationResult::DuplicateMail
                                                    : ApplicationResult::DuplicateName;
    }
    QString error;
    if (!begin(db, &error))
        return ApplicationResult::Failed;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO applications (predpr, fio, mail, city, dol, tel, snp, putg, putgm, flan, zat,"
                             " opros, mail_key, name_key, status, created)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?) RETURNING id"));
    q.addBindValue(nn(predpr));
    q.addBindValue(nn(fio));
    q.addBindValue(nn(mail));
    q.addBindValue(nn(city));
    q.addBindValue(nn(dol));
    q.addBindValue(nn(f.value(QStringLiteral("Tel")).toString()));
    for (const char *flag : {"SNP", "PUTG", "PUTGm", "Flan", "Zat", "Opros"})
        q.addBindValue(toInt(f.value(QLatin1String(flag)).toBool()));
    q.addBindValue(mailKey);
    q.addBindValue(nameKey);
    q.addBindValue(now());
    if (!exec(q) || !q.next()) {
        db.rollback();
        // A concurrent twin may have won the unique index meanwhile.
        QSqlQuery again(db);
        again.prepare(QStringLiteral("SELECT mail_key FROM applications WHERE mail_key = ? OR name_key = ?"));
        again.addBindValue(mailKey);
        again.addBindValue(nameKey);
        if (again.exec() && again.next())
            return again.value(0).toString() == mailKey ? ApplicationResult::DuplicateMail
                                                        : ApplicationResult::DuplicateName;
        return ApplicationResult::Failed;
    }
    const qint64 stored = q.value(0).toLongLong();
    q.finish();
    if (!insertMail(db, toSend, 0, 0, stored, &error)) {
        db.rollback();
        qCritical().noquote() << "registration application not stored:" << error;
        return ApplicationResult::Failed;
    }
    if (!commit(db, &error)) {
        qCritical().noquote() << "registration application not stored:" << error;
        return ApplicationResult::Failed;
    }
    if (id)
        *id = stored;
    return ApplicationResult::Stored;
}

QList<Application> Store::applications(bool pendingOnly)
{
    QList<Application> out;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    QString sql = QStringLiteral("SELECT id, predpr, fio, mail, city, dol, tel, snp, putg, putgm, flan, zat, opros,"
                                 " status, account_name, created FROM applications");
    if (pendingOnly)
        sql += QStringLiteral(" WHERE status = 'pending'");
    sql += QStringLiteral(" ORDER BY id");
    if (!q.exec(sql))
        return out;
    while (q.next()) {
        Application a;
        a.id = q.value(0).toLongLong();
        const char *texts[] = {"Predpr", "FIO", "Mail", "City", "Dol", "Tel"};
        for (int i = 0; i < 6; ++i)
            a.fields.insert(QLatin1String(texts[i]), q.value(1 + i).toString());
        const char *flags[] = {"SNP", "PUTG", "PUTGm", "Flan", "Zat", "Opros"};
        for (int i = 0; i < 6; ++i)
            a.fields.insert(QLatin1String(flags[i]), q.value(7 + i).toInt() != 0);
        a.status = q.value(13).toString();
        a.accountName = q.value(14).toString();
        a.created = q.value(15).toString();
        out << a;
    }
    return out;
}

bool Store::findApplication(const QString &appKey, Application *out)
{
    bool isNumber = false;
    const qint64 wantedId = appKey.toLongLong(&isNumber);
    const QList<Application> all = applications(false);
    // A number is the application's id first: an address typed as "8" on
    // another application must not take its place.
    for (const Application &a : all) {
        if (isNumber && a.id == wantedId) {
            *out = a;
            return true;
        }
    }
    for (const Application &a : all) {
        if (key(a.fields.value(QStringLiteral("Mail")).toString()) == key(appKey)) {
            *out = a;
            return true;
        }
    }
    return false;
}

bool Store::approveApplication(const QString &appKey, const QString &login, const QString &clearPassword,
                               const Access *accessOverride, QString *accountName, QString *error)
{
    Application match;
    const Application *found = findApplication(appKey, &match) ? &match : nullptr;
    if (!found) {
        *error = QStringLiteral("no application %1").arg(appKey);
        return false;
    }
    if (found->status != QLatin1String("pending")) {
        *error = QStringLiteral("application %1 is %2 already (account %3)")
                     .arg(found->id).arg(found->status, found->accountName);
        return false;
    }
    const QString name = login.isEmpty() ? found->fields.value(QStringLiteral("Mail")).toString().trimmed() : login;
    Access access;
    access.snp = found->fields.value(QStringLiteral("SNP")).toBool();
    access.putg = found->fields.value(QStringLiteral("PUTG")).toBool();
    access.putgm = found->fields.value(QStringLiteral("PUTGm")).toBool();
    if (accessOverride)
        access = *accessOverride;

    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!begin(db, error))
        return false;
    if (!addAccount(name, clearPassword, access, error)) {
        db.rollback();
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE applications SET status = 'approved', account_name = ? WHERE id = ? AND status = 'pending'"));
    q.addBindValue(name);
    q.addBindValue(found->id);
    if (!exec(q) || q.numRowsAffected() != 1 || !db.commit()) {
        *error = m_error.isEmpty() ? QStringLiteral("application changed meanwhile") : m_error;
        db.rollback();
        return false;
    }
    *accountName = name;
    return true;
}

qint64 Store::storeOrder(qint64 accountId, int code, const QStringList &cells, QString *error,
                         QList<MailItem> mail)
{
    recover();
    if (cells.isEmpty() || cells.size() % 5 != 0) {
        *error = QStringLiteral("an order needs 5 cells per row, got %1").arg(cells.size());
        return -1;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!begin(db, error))
        return -1;
    const int rows = cells.size() / 5;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO orders (account_id, code, row_count, created) VALUES (?, ?, ?, ?) RETURNING id"));
    q.addBindValue(accountId);
    q.addBindValue(code);
    q.addBindValue(rows);
    q.addBindValue(now());
    if (!exec(q) || !q.next()) {
        *error = m_error;
        db.rollback();
        return -1;
    }
    const qint64 orderId = q.value(0).toLongLong();
    q.finish();
    QSqlQuery r(db);
    r.prepare(QStringLiteral("INSERT INTO order_rows (order_id, row_index, designation, quantity, size, drawing, description)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < rows; ++i) {
        if (i == rows / 2)
            crashPoint("order-rows");
        r.addBindValue(orderId);
        r.addBindValue(i);
        for (int c = 0; c < 5; ++c)
            r.addBindValue(nn(cells.at(i * 5 + c)));
        if (!exec(r)) {
            *error = m_error;
            db.rollback();
            return -1;
        }
    }
    if (!insertMail(db, mail, orderId, 0, 0, error)) {
        db.rollback();
        return -1;
    }
    if (!commit(db, error))
        return -1;
    return orderId;
}

qint64 Store::orderRowId(qint64 orderId, int rowIndex)
{
    recover();
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT id FROM order_rows WHERE order_id = ? AND row_index = ?"));
    q.addBindValue(orderId);
    q.addBindValue(rowIndex);
    if (!exec(q) || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

static Upload uploadFrom(const QSqlQuery &q)
{
    Upload u;
    u.id = q.value(0).toLongLong();
    u.kind = q.value(1).toInt();
    u.clientName = q.value(2).toString();
    u.storedName = q.value(3).toString();
    u.size = q.value(4).toLongLong();
    u.sha256 = q.value(5).toString();
    u.accountId = q.value(6).toLongLong();
    u.orderId = q.value(7).toLongLong();
    u.rowIndex = q.value(8).toString();
    u.orderRowId = q.value(9).toLongLong();
    u.questionnaireId = q.value(10).toLongLong();
    u.created = q.value(11).toString();
    return u;
}

static const char kUploadColumns[] = "id, kind, client_name, stored_name, size, sha256, account_id, order_id,"
                                     " row_index, order_row_id, questionnaire_id, created";

bool Store::order(qint64 id, Order *out)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT o.id, a.name, o.code, o.created FROM orders o JOIN accounts a ON a.id = o.account_id"
                             " WHERE o.id = ?"));
    q.addBindValue(id);
    if (!exec(q) || !q.next())
        return false;
    Order o;
    o.id = q.value(0).toLongLong();
    o.account = q.value(1).toString();
    o.code = q.value(2).toInt();
    o.created = q.value(3).toString();
    QSqlQuery r(db);
    r.prepare(QStringLiteral("SELECT id, row_index, designation, quantity, size, drawing, description FROM order_rows"
                             " WHERE order_id = ? ORDER BY row_index"));
    r.addBindValue(id);
    if (!exec(r))
        return false;
    while (r.next()) {
        OrderRow row;
        row.id = r.value(0).toLongLong();
        row.index = r.value(1).toInt();
        row.designation = r.value(2).toString();
        row.quantity = r.value(3).toString();
        row.size = r.value(4).toString();
        row.drawing = r.value(5).toString();
        row.description = r.value(6).toString();
        o.rows << row;
    }
    QSqlQuery u(db);
    u.prepare(QStringLiteral("SELECT %1 FROM uploads WHERE order_id = ? ORDER BY id").arg(QLatin1String(kUploadColumns)));
    u.addBindValue(id);
    if (!exec(u))
        return false;
    while (u.next())
        o.uploads << uploadFrom(u);
    *out = o;
    return true;
}

QList<Order> Store::orders()
{
    QList<Order> out;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT id FROM orders ORDER BY id")))
        return out;
    QVector<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    for (qint64 id : ids) {
        Order o;
        if (order(id, &o))
            out << o;
    }
    return out;
}

qint64 Store::storeQuestionnaire(qint64 accountId, int code, const QVariantMap &fields, QString *error,
                                 QList<MailItem> mail)
{
    recover();
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!begin(db, error))
        return -1;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO questionnaires (account_id, code, created) VALUES (?, ?, ?) RETURNING id"));
    q.addBindValue(accountId > 0 ? QVariant(accountId) : QVariant(QVariant::LongLong));
    q.addBindValue(code);
    q.addBindValue(now());
    if (!exec(q) || !q.next()) {
        *error = m_error;
        db.rollback();
        return -1;
    }
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    QSqlQuery f(db);
    f.prepare(QStringLiteral("INSERT INTO questionnaire_fields (questionnaire_id, name, type, value) VALUES (?, ?, ?, ?)"));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        f.addBindValue(id);
        f.addBindValue(nn(it.key()));
        f.addBindValue(variantType(it.value()));
        f.addBindValue(nn(variantText(it.value())));
        if (!exec(f)) {
            *error = m_error;
            db.rollback();
            return -1;
        }
    }
    if (!insertMail(db, mail, 0, id, 0, error)) {
        db.rollback();
        return -1;
    }
    if (!commit(db, error))
        return -1;
    return id;
}

QVariantMap Store::questionnaire(qint64 id)
{
    QVariantMap out;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT name, type, value FROM questionnaire_fields WHERE questionnaire_id = ?"));
    q.addBindValue(id);
    if (!exec(q))
        return out;
    while (q.next())
        out.insert(q.value(0).toString(), textToVariant(q.value(1).toString(), q.value(2).toString()));
    return out;
}

QList<QuestionnaireInfo> Store::questionnaires()
{
    QList<QuestionnaireInfo> out;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT q.id, a.name, q.code, q.created FROM questionnaires q"
                               " LEFT JOIN accounts a ON a.id = q.account_id ORDER BY q.id")))
        return out;
    while (q.next()) {
        QuestionnaireInfo i;
        i.id = q.value(0).toLongLong();
        i.account = q.value(1).toString();
        i.code = q.value(2).toInt();
        i.created = q.value(3).toString();
        out << i;
    }
    return out;
}

int Store::questionnaireCount()
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM questionnaires")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

qint64 Store::recordUpload(const Upload &u, QString *error)
{
    recover();
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT INTO uploads (kind, client_name, stored_name, size, sha256, account_id, order_id,"
                             " row_index, order_row_id, questionnaire_id, created)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    auto optional = [](qint64 v) { return v > 0 ? QVariant(v) : QVariant(QVariant::LongLong); };
    q.addBindValue(u.kind);
    q.addBindValue(nn(u.clientName));
    q.addBindValue(u.storedName);
    q.addBindValue(u.size);
    q.addBindValue(u.sha256);
    q.addBindValue(optional(u.accountId));
    q.addBindValue(optional(u.orderId));
    q.addBindValue(u.rowIndex.isNull() ? QVariant(QVariant::String) : QVariant(u.rowIndex));
    q.addBindValue(optional(u.orderRowId));
    q.addBindValue(optional(u.questionnaireId));
    q.addBindValue(now());
    if (!exec(q) || !q.next()) {
        *error = m_error;
        return -1;
    }
    return q.value(0).toLongLong();
}

QList<Upload> Store::uploads()
{
    QList<Upload> out;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT %1 FROM uploads ORDER BY id").arg(QLatin1String(kUploadColumns))))
        return out;
    while (q.next())
        out << uploadFrom(q);
    return out;
}

QString Store::csvForOrder(const Order &o)
{
    QString out = QStringLiteral("order;account;code;created;row;designation;quantity;size;drawing;description;stored_file\n");
    for (const OrderRow &r : o.rows) {
        QStringList stored;
        for (const Upload &u : o.uploads)
            if (u.orderRowId == r.id)
                stored << u.storedName;
        const QStringList cells = {QString::number(o.id), o.account, QString::number(o.code), o.created,
                                   QString::number(r.index), r.designation, r.quantity, r.size, r.drawing,
                                   r.description, stored.join(QLatin1Char(' '))};
        QStringList escaped;
        for (const QString &c : cells)
            escaped << csvCell(c);
        out += escaped.join(QLatin1Char(';')) + QLatin1Char('\n');
    }
    return out;
}
