#include "store.h"

#include "crashpoint.h"
#include "password.h"
#include "store_text.h"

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

using storetext::key;
using storetext::nn;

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
