#pragma once
// Everything the order server keeps: accounts, registration applications,
// orders with their rows, questionnaires and upload records. One schema for
// SQLite (default, a file in the data directory) and PostgreSQL (shared by
// several server instances). All calls run on the thread that opened it.
#include "mailitem.h"
#include "password.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>

class QSqlDatabase;
class QSqlQuery;

struct Access
{
    bool snp = false;
    bool putg = false;
    bool putgm = false;
    // "SNP,PUTG,PUTGm" (any subset, any case); false on an unknown word.
    static bool parse(const QString &text, Access *out);
    QString toString() const;
};

struct Account
{
    qint64 id = 0;
    QString name;
    password::Digest digest;
    Access access;
    bool disabled = false;
};

struct OrderRow
{
    qint64 id = 0;
    int index = 0;
    QString designation, quantity, size, drawing, description;
};

struct Upload
{
    qint64 id = 0;
    int kind = 0; // request code of the header: 3 or 4
    QString clientName;
    QString storedName; // relative to the uploads directory
    qint64 size = 0;
    QString sha256;
    qint64 accountId = 0;
    qint64 orderId = 0;
    QString rowIndex;
    qint64 orderRowId = 0;
    qint64 questionnaireId = 0;
    QString created;
};

struct Order
{
    qint64 id = 0;
    QString account;
    int code = 0;
    QString created;
    QVector<OrderRow> rows;
    QVector<Upload> uploads;
};

struct QuestionnaireInfo
{
    qint64 id = 0;
    QString account; // empty: sent before a login
    int code = 0;
    QString created;
};

struct Application
{
    qint64 id = 0;
    QVariantMap fields; // Predpr, FIO, Mail, City, Dol, Tel and the six flags
    QString status;
    QString accountName;
    QString created;
};

class Store
{
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // dbUrl empty: SQLite file vintaro.sqlite in dataDir. Otherwise
    // postgresql://user:pass@host[:port]/db. Runs the migrations.
    bool open(const QString &dbUrl, const QString &dataDir, QString *error);
    void close();
    bool isOpen() const;
    bool isPostgres() const { return m_postgres; }
    int schemaVersion();
    static int latestSchemaVersion();
    QString lastError() const { return m_error; }

    // Accounts
    int accountCount();
    bool findAccount(const QString &name, Account *out);
    // Whether the account a session logged in as may still act: Unknown when
    // the store could not be read (the session is not ended for that).
    enum class AccountState { Active, Gone, Unknown };
    AccountState accountState(const QString &name, qint64 id, Account *out);
    bool addAccount(const QString &name, const QString &clearPassword, const Access &access,
                    QString *error);
    bool setDisabled(const QString &name, bool disabled, QString *error);
    // Digest cost of passwords set from now on (lowered only for throwaway stores).
    void setPasswordCost(const password::Cost &cost) { m_passwordCost = cost; }
    const password::Cost &passwordCost() const { return m_passwordCost; }
    bool setPassword(const QString &name, const QString &clearPassword, QString *error);
    // Swaps an outdated digest for a fresh one of the same password, unless
    // the password was changed meanwhile.
    bool upgradeDigest(qint64 accountId, const password::Digest &old, const password::Digest &fresh);
    QList<Account> accounts();

    // Registration applications
    enum class ApplicationResult { Stored, DuplicateMail, DuplicateName, Invalid, Failed };
    // mail: messages queued in the same transaction (their application id is set here).
    ApplicationResult addApplication(const QVariantMap &fields, qint64 *id, QList<MailItem> toSend = {});
    QList<Application> applications(bool pendingOnly);
    // The application an operator means by its number or e-mail (as --approve takes it).
    bool findApplication(const QString &appKey, Application *out);
    // key: application id or e-mail. Creates the account (name = login or the
    // e-mail) with the ticked families unless access overrides them.
    bool approveApplication(const QString &key, const QString &login, const QString &clearPassword,
                            const Access *accessOverride, QString *accountName, QString *error);

    // Orders: cells are 5 per row. Stored in one transaction; -1 on failure.
    // mail: messages queued in the same transaction (their order id is set here).
    qint64 storeOrder(qint64 accountId, int code, const QStringList &cells, QString *error,
                      QList<MailItem> mail = {});
    QList<Order> orders();
    bool order(qint64 id, Order *out);
    // Row id of row index in an order, 0 when there is none.
    qint64 orderRowId(qint64 orderId, int rowIndex);

    // Questionnaires: every key of the map is kept with its type.
    qint64 storeQuestionnaire(qint64 accountId, int code, const QVariantMap &fields, QString *error,
                              QList<MailItem> mail = {});
    QVariantMap questionnaire(qint64 id);
    QList<QuestionnaireInfo> questionnaires();
    int questionnaireCount();

    // Upload records (the file itself is already in place).
    qint64 recordUpload(const Upload &u, QString *error);
    // On PostgreSQL the files live in the database too, so that servers
    // share nothing else: record and content in one transaction.
    bool keepsFileContents() const { return m_postgres; }
    qint64 recordUploadWithContent(const Upload &u, const QByteArray &content, QString *error);
    bool uploadContent(const QString &storedName, QByteArray *content);
    // A recorded upload's bytes, from the database or from dataDir/uploads.
    bool storedFile(const QString &storedName, const QString &dataDir, QByteArray *content);
    QList<Upload> uploads();

    static QString csvForOrder(const Order &o);

    // E-mail addresses of accounts (store_outbox.cpp); empty: none known.
    QString accountEmail(qint64 accountId);
    bool setAccountEmail(const QString &name, const QString &address, QString *error);
    QHash<QString, QString> accountEmails(); // by account name
    // Company and person of the application an account was made from.
    bool applicantOf(const QString &accountName, QString *company, QString *person);
    QList<Upload> uploadsOfQuestionnaire(qint64 questionnaireId);

    // The outbox (store_outbox.cpp).
    QList<MailItem> mail(bool all);
    bool mailItem(qint64 id, MailItem *out);
    // Queued messages whose time has come, oldest first.
    QList<qint64> dueMail(int limit);
    // Takes a due message for one attempt: no other sender picks it up
    // before leaseUntil. False when another sender took it first.
    bool claimMail(qint64 id, const QString &leaseUntil, const QString &owner);
    // Messages taken by senders that are gone (dead(owner) is true) are due again now.
    int releaseMail(const std::function<bool(const QString &owner)> &dead);
    bool mailSent(qint64 id);
    // An attempt failed: try again at nextAttempt, or give up (failed).
    bool mailAttemptFailed(qint64 id, const QString &error, const QString &nextAttempt, bool giveUp);
    // Not tried yet (drawings still on their way): look again at nextAttempt.
    bool postponeMail(qint64 id, const QString &nextAttempt);
    // An operator's new try: queued now, with a new time allowance.
    bool retryMail(qint64 id, QString *error);

private:
    bool migrate();
    // After a failed statement on PostgreSQL: reconnect if the link is gone.
    void recover();
    int readAccount(const QString &name, Account *out);
    bool exec(QSqlQuery &q);
    bool updateOneAccount(QSqlQuery &q, const QString &name, QString *error);
    bool exec(const QString &sql);
    // Transaction edges; on failure the store is marked suspect and `error` set.
    bool begin(QSqlDatabase &db, QString *error);
    bool commit(QSqlDatabase &db, QString *error);
    QString sqlError(const QSqlQuery &q) const;
    QString now() const;
    bool insertMail(QSqlDatabase &db, QList<MailItem> &mail, qint64 orderId, qint64 questionnaireId,
                    qint64 applicationId, QString *error);

    QString m_connection;
    bool m_postgres = false;
    bool m_suspect = false;
    password::Cost m_passwordCost;
    QString m_error;
};
