// vintaro-server: the maker's order server, and its operator commands.
#include "config.h"
#include "documents/orderdocument.h"
#include "logging.h"
#include "mail/mailsender.h"
#include "mail/message.h"
#include "productdata.h"
#include "server.h"
#include "store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <QSocketNotifier>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Customer text in a listing: a line break inside a value must not start what
// looks like another field, so continuation lines are indented.
// Customer text on the operator's terminal: a line break starts an indented
// continuation line, so no text can pose as another field; other controls and
// the bidi overrides are shown as escapes, so none can rewrite the screen.
QString listed(const QString &text, const char *indent = "    ")
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out;
    out.reserve(t.size());
    for (const QChar c : qAsConst(t)) {
        const ushort u = c.unicode();
        const bool bidi = (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
        if (u == '\n')
            out += QLatin1Char('\n') + QLatin1String(indent);
        else if (u == '\t')
            out += c;
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else if (bidi || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString randomPassword()
{
    // Letters and digits only: the login window accepts nothing else.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString p;
    for (int i = 0; i < 12; ++i)
        p += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return p;
}

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT end the event loop, so partial uploads are removed and
// the store is closed as on any normal exit.
void quitOnSignals(QCoreApplication *app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [app] {
        err() << "vintaro-server: stopping" << Qt::endl;
        app->quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// The login window lets a customer type only these characters.
bool typeableName(const QString &name)
{
    static const QRegularExpression nameRe(QStringLiteral("^[а-яА-Яa-zA-z0-9@.]{1,100}$"));
    return nameRe.match(name).hasMatch();
}

bool typeable(const QString &name, const QString &password, QString *why)
{
    static const QRegularExpression passRe(QStringLiteral("^[а-яА-Яa-zA-z0-9]{1,100}$"));
    if (!typeableName(name)) {
        *why = QStringLiteral("the login window accepts only letters, digits, '@' and '.' in a user name "
                              "(1 to 100): choose another name");
        return false;
    }
    if (!passRe.match(password).hasMatch()) {
        *why = QStringLiteral("the login window accepts only letters and digits in a password (1 to 100)");
        return false;
    }
    return true;
}

int fail(const QString &message)
{
    err() << "vintaro-server: " << message << Qt::endl;
    return 1;
}

void printOrder(const Order &o)
{
    out() << "order " << o.id << "  account " << listed(o.account) << "  code " << o.code << "  " << o.created << "\n";
    for (const OrderRow &r : o.rows) {
        out() << "  row " << r.index << ": " << listed(r.designation) << " | qty " << listed(r.quantity) << " | "
              << listed(r.size) << " | drawing " << (r.drawing.isEmpty() ? QStringLiteral("-") : listed(r.drawing))
              << "\n"
              << "         " << listed(r.description, "         ") << "\n";
    }
    for (const Upload &u : o.uploads)
        out() << "  file for row " << listed(u.rowIndex) << ": " << listed(u.clientName) << " (" << u.size << " bytes) stored as uploads/"
              << u.storedName << "\n";
}

} // namespace

int main(int argc, char *argv[])
{
    logging::install();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vintaro-server"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Vintaro order server. Without an operator command it serves clients."));
    p.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default 63000, 0 = any free)."),
                                  QStringLiteral("port"), QStringLiteral("63000"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Data directory: SQLite store and uploads (default ./vintaro-data)."),
                                     QStringLiteral("dir"), QStringLiteral("vintaro-data"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("PostgreSQL store instead of SQLite: postgresql://user:pass@host[:port]/db."),
                                QStringLiteral("url"));
    const QCommandLineOption products(QStringLiteral("products"), QStringLiteral("Product table directory."),
                                      QStringLiteral("dir"), ProductData::defaultDir());
    const QCommandLineOption maxUpload(QStringLiteral("max-upload"),
                                       QStringLiteral("Largest accepted file in bytes (default 16777216)."),
                                       QStringLiteral("bytes"), QStringLiteral("16777216"));
    const QCommandLineOption idle(QStringLiteral("idle-timeout"),
                                  QStringLiteral("Close a connection that has sent no login, registration or questionnaire for this many seconds (default 1800). A client's connection is kept: losing it would cost the customer the unsent order list."),
                                  QStringLiteral("seconds"), QStringLiteral("1800"));
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"),
                                     QStringLiteral("Serve TLS (1.2 or later) on --port with this PEM certificate (intermediates after it)."),
                                     QStringLiteral("file"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"), QStringLiteral("PEM private key of --tls-cert."),
                                    QStringLiteral("file"));
    const QCommandLineOption plainPort(QStringLiteral("plain-port"),
                                       QStringLiteral("With TLS: also serve unencrypted clients on this port (off unless given)."),
                                       QStringLiteral("port"));
    const QCommandLineOption tlsTimeout(QStringLiteral("tls-handshake-timeout"),
                                        QStringLiteral("Close a connection whose TLS handshake is not done in this many seconds (default 10)."),
                                        QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption proxyProtocol(QStringLiteral("proxy-protocol"),
                                           QStringLiteral("Behind a load balancer: every connection starts with a PROXY "
                                                          "header (version 2 or 1) giving the customer's address; "
                                                          "connections without one are closed."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Log only warnings and errors."));
    const QCommandLineOption noDemo(QStringLiteral("no-demo-account"),
                                    QStringLiteral("Do not create the demo account on an empty store."));
    const QCommandLineOption addUser(QStringLiteral("add-user"),
                                     QStringLiteral("Add an account: --add-user NAME PASSWORD [--access SNP,PUTG,PUTGm]."),
                                     QStringLiteral("name"));
    const QCommandLineOption access(QStringLiteral("access"),
                                    QStringLiteral("Families for --add-user or --approve: SNP,PUTG,PUTGm (any subset)."),
                                    QStringLiteral("list"));
    const QCommandLineOption disableUser(QStringLiteral("disable-user"), QStringLiteral("Disable an account."),
                                         QStringLiteral("name"));
    const QCommandLineOption enableUser(QStringLiteral("enable-user"), QStringLiteral("Enable a disabled account."),
                                        QStringLiteral("name"));
    const QCommandLineOption listAccounts(QStringLiteral("list-accounts"), QStringLiteral("List the accounts."));
    const QCommandLineOption listApps(QStringLiteral("list-applications"),
                                      QStringLiteral("List registration applications (--all: approved ones too)."));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("With --list-applications or --list-mail: every entry."));
    const QCommandLineOption approve(QStringLiteral("approve"),
                                     QStringLiteral("Approve an application (by id or e-mail) and create its account; "
                                                    "the login is the e-mail unless --user, the password is generated "
                                                    "unless --password; both are printed."),
                                     QStringLiteral("application"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Login name for --approve."),
                                  QStringLiteral("name"));
    const QCommandLineOption pass(QStringLiteral("password"), QStringLiteral("Password for --approve."),
                                  QStringLiteral("password"));
    const QCommandLineOption listOrders(QStringLiteral("list-orders"),
                                       QStringLiteral("List orders with their rows and attachments."));
    const QCommandLineOption listQuestionnaires(QStringLiteral("list-questionnaires"),
                                                QStringLiteral("List questionnaires with their files."));
    const QCommandLineOption showQuestionnaire(QStringLiteral("show-questionnaire"),
                                               QStringLiteral("Print every field of one questionnaire."),
                                               QStringLiteral("id"));
    const QCommandLineOption exportOrder(QStringLiteral("export-order"),
                                         QStringLiteral("Write one order as CSV (to stdout or --out FILE)."),
                                         QStringLiteral("id"));
    const QCommandLineOption exportFile(QStringLiteral("export-file"),
                                        QStringLiteral("Write one uploaded file, by its stored name (to stdout or --out FILE)."),
                                        QStringLiteral("name"));
    const QCommandLineOption outFile(QStringLiteral("out"), QStringLiteral("Output file for --export-order and --export-file."),
                                     QStringLiteral("file"));
    p.addOptions({tlsCert, tlsKey, plainPort, tlsTimeout, proxyProtocol});
    const QCommandLineOption email(QStringLiteral("email"), QStringLiteral("E-mail address for --add-user."),
                                   QStringLiteral("address"));
    const QCommandLineOption setEmail(QStringLiteral("set-email"),
                                      QStringLiteral("Set an account's e-mail address: --set-email NAME ADDRESS "
                                                     "(an empty ADDRESS removes it)."),
                                      QStringLiteral("name"));
    const QCommandLineOption listMail(QStringLiteral("list-mail"),
                                      QStringLiteral("List the outbox: queued and failed messages (--all: sent ones too)."));
    const QCommandLineOption retryMail(QStringLiteral("retry-mail"),
                                       QStringLiteral("Queue a message again for sending now."), QStringLiteral("id"));
    const QCommandLineOption smtp(QStringLiteral("smtp"),
                                  QStringLiteral("Send mail through smtp[s]://[user:password@]host[:port] (STARTTLS when "
                                                 "offered). Without it messages are written to mail/ in the data "
                                                 "directory."),
                                  QStringLiteral("url"));
    const QCommandLineOption smtpCa(QStringLiteral("smtp-ca"),
                                    QStringLiteral("Certificate authority file that vouches for the SMTP server."),
                                    QStringLiteral("file"));
    const QCommandLineOption mailFrom(QStringLiteral("mail-from"),
                                      QStringLiteral("Sender address of the server's mail (default: email in maker.txt)."),
                                      QStringLiteral("address"));
    const QCommandLineOption salesMail(QStringLiteral("sales-mail"),
                                       QStringLiteral("The order desk's address: invoice and offer requests, "
                                                      "questionnaires, applications (default: email in maker.txt)."),
                                       QStringLiteral("address"));
    const QCommandLineOption mailExpire(QStringLiteral("mail-expire"),
                                        QStringLiteral("Give a message up as failed after this many hours of failed "
                                                       "tries (default 48)."),
                                        QStringLiteral("hours"), QStringLiteral("48"));
    const QCommandLineOption mailRetry(QStringLiteral("mail-retry"),
                                       QStringLiteral("Seconds before the first new try of a message; each further "
                                                      "one waits twice as long, at most an hour (default 60)."),
                                       QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption fileWait(QStringLiteral("file-wait"),
                                      QStringLiteral("Seconds an invoice or offer request, or a questionnaire, waits "
                                                     "for its files before it goes to the desk without them (default 600)."),
                                      QStringLiteral("seconds"), QStringLiteral("600"));
    p.addOptions({listen, port, dataDir, db, products, maxUpload, idle, quiet, noDemo, addUser, access, disableUser, enableUser,
                  listAccounts, listApps, all, approve, user, pass, listOrders, listQuestionnaires, showQuestionnaire, exportOrder, exportFile, outFile,
                  email, setEmail, listMail, retryMail, smtp, smtpCa, mailFrom, salesMail, mailExpire, mailRetry, fileWait});
    p.addPositionalArgument(QStringLiteral("password"), QStringLiteral("Password for --add-user."), QStringLiteral("[PASSWORD]"));
    serverconfig::process(p, app.arguments());

    if (p.isSet(quiet))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));

    const QString dir = QDir(p.value(dataDir)).absolutePath();
    int commands = 0;
    for (const QCommandLineOption *o : {&addUser, &disableUser, &enableUser, &listAccounts, &listApps, &approve,
                                        &listOrders, &listQuestionnaires, &showQuestionnaire, &exportOrder, &exportFile,
                                        &setEmail, &listMail, &retryMail})
        commands += p.isSet(*o) ? 1 : 0;
    // Each command does one thing and exits; a second one would be skipped unseen.
    if (commands > 1)
        return fail(QStringLiteral("one operator command at a time"));
    // Commands that only read or change what is there must not quietly work on
    // a new, empty store made from a mistyped (or forgotten) --data-dir.
    const bool needsExisting = commands == 1 && !p.isSet(addUser);
    if (needsExisting && p.value(db).isEmpty() && !QFileInfo::exists(QDir(dir).filePath(QStringLiteral("vintaro.sqlite"))))
        return fail(QStringLiteral("no store in %1 (is --data-dir right?)").arg(dir));
    QString error;
    if (!serverconfig::becomeOwnerOf(dir, &error))
        return fail(error);
    Store store;
    if (!store.open(p.value(db), dir, &error))
        return fail(error);

    Access chosenAccess{true, true, true};
    if (p.isSet(access) && !Access::parse(p.value(access), &chosenAccess))
        return fail(QStringLiteral("--access takes SNP, PUTG and PUTGm separated by commas"));

    // ---- operator commands: do one thing and exit
    if (p.isSet(addUser)) {
        if (p.positionalArguments().size() != 1)
            return fail(QStringLiteral("usage: --add-user NAME PASSWORD [--access SNP,PUTG,PUTGm]"));
        if (!typeable(p.value(addUser), p.positionalArguments().first(), &error))
            return fail(error);
        if (p.isSet(email) && !mail::isValidAddress(p.value(email)))
            return fail(QStringLiteral("--email takes one plain address such as name@example.com"));
        if (!store.addAccount(p.value(addUser), p.positionalArguments().first(), chosenAccess, &error))
            return fail(error);
        if (p.isSet(email) && !store.setAccountEmail(p.value(addUser), p.value(email), &error))
            return fail(error);
        out() << "account " << p.value(addUser) << " added with access " << chosenAccess.toString()
              << (p.isSet(email) ? QStringLiteral(" and e-mail ") + p.value(email) : QString()) << Qt::endl;
        return 0;
    }
    if (p.isSet(setEmail)) {
        const QStringList rest = p.positionalArguments();
        if (rest.size() != 1)
            return fail(QStringLiteral("usage: --set-email NAME ADDRESS"));
        if (!rest.first().isEmpty() && !mail::isValidAddress(rest.first()))
            return fail(QStringLiteral("not a plain e-mail address: %1").arg(listed(rest.first())));
        if (!store.setAccountEmail(p.value(setEmail), rest.first(), &error))
            return fail(error);
        out() << "account " << p.value(setEmail) << " e-mail " << (rest.first().isEmpty() ? QStringLiteral("-") : rest.first())
              << Qt::endl;
        return 0;
    }
    if (p.isSet(listMail)) {
        for (const MailItem &m : store.mail(p.isSet(all))) {
            const QString about = m.orderId > 0 ? QStringLiteral("order %1").arg(m.orderId)
                                  : m.questionnaireId > 0 ? QStringLiteral("questionnaire %1").arg(m.questionnaireId)
                                                          : QStringLiteral("application %1").arg(m.applicationId);
            out() << "mail " << m.id << " [" << m.status << "] " << m.kind << (m.format.isEmpty() ? "" : " ")
                  << m.format << " for " << about << " to " << listed(m.recipient) << "\n"
                  << "  queued " << m.created << ", attempts " << m.attempts
                  << (m.status == QLatin1String("sent") ? ", sent " + m.sent
                      : m.status == QLatin1String("queued") ? ", next try " + m.nextAttempt : QString())
                  << ", Message-ID <" << m.messageId << ">\n";
            if (!m.lastError.isEmpty())
                out() << "  last error: " << listed(m.lastError) << "\n";
        }
        out().flush();
        return 0;
    }
    if (p.isSet(retryMail)) {
        if (!store.retryMail(p.value(retryMail).toLongLong(), &error))
            return fail(error);
        out() << "mail " << p.value(retryMail) << " queued again" << Qt::endl;
        return 0;
    }
    if (p.isSet(disableUser) || p.isSet(enableUser)) {
        const bool off = p.isSet(disableUser);
        const QString name = p.value(off ? disableUser : enableUser);
        if (!store.setDisabled(name, off, &error))
            return fail(error);
        out() << "account " << name << (off ? " disabled" : " enabled") << Qt::endl;
        return 0;
    }
    if (p.isSet(listAccounts)) {
        const QHash<QString, QString> emails = store.accountEmails();
        for (const Account &a : store.accounts())
            out() << a.id << "\t" << a.name << "\t" << a.access.toString() << "\t"
                  << (emails.value(a.name).isEmpty() ? QStringLiteral("-") : emails.value(a.name))
                  << (a.disabled ? "\tdisabled" : "") << "\n";
        out().flush();
        return 0;
    }
    if (p.isSet(listApps)) {
        for (const Application &a : store.applications(!p.isSet(all))) {
            QStringList ticked;
            for (const char *k : {"SNP", "PUTG", "PUTGm", "Flan", "Zat", "Opros"})
                if (a.fields.value(QLatin1String(k)).toBool())
                    ticked << QLatin1String(k);
            const auto field = [&a](const char *key) { return listed(a.fields.value(QLatin1String(key)).toString()); };
            out() << "application " << a.id << " [" << a.status << (a.accountName.isEmpty() ? "" : " as ")
                  << listed(a.accountName) << "] " << a.created << "\n"
                  << "  " << field("FIO") << ", " << field("Dol") << ", " << field("Predpr") << ", " << field("City")
                  << "\n"
                  << "  e-mail " << field("Mail") << ", phone " << field("Tel") << ", wants "
                  << ticked.join(QLatin1Char(',')) << "\n";
        }
        out().flush();
        return 0;
    }
    if (p.isSet(approve)) {
        const QString clear = p.isSet(pass) ? p.value(pass) : randomPassword();
        QString name;
        Access *override = p.isSet(access) ? &chosenAccess : nullptr;
        QString login = p.value(user);
        Application wanted;
        // The same match as the approval itself, so the check cannot be skipped
        // by writing the number or the address another way ("02", " A@B").
        if (login.isEmpty() && store.findApplication(p.value(approve), &wanted))
            login = wanted.fields.value(QStringLiteral("Mail")).toString().trimmed();
        if (!login.isEmpty() && !typeable(login, clear, &error))
            return fail(p.isSet(user) || typeableName(login) ? error
                                                             : error + QStringLiteral(" (--user NAME sets the login)"));
        if (!store.approveApplication(p.value(approve), p.value(user), clear, override, &name, &error))
            return fail(error);
        Account a;
        store.findAccount(name, &a);
        // The account's mail goes where the application asked for answers.
        Application approved;
        QString address;
        if (store.findApplication(p.value(approve), &approved))
            address = approved.fields.value(QStringLiteral("Mail")).toString().trimmed();
        if (mail::isValidAddress(address))
            store.setAccountEmail(name, address, &error);
        else
            err() << "vintaro-server: the application's e-mail is not a plain address; set one with --set-email "
                  << name << " ADDRESS" << Qt::endl;
        out() << "approved: user " << name << " password " << clear << " access " << a.access.toString() << Qt::endl;
        return 0;
    }
    if (p.isSet(listOrders)) {
        for (const Order &o : store.orders())
            printOrder(o);
        out().flush();
        return 0;
    }
    if (p.isSet(listQuestionnaires)) {
        const QList<Upload> files = store.uploads();
        for (const QuestionnaireInfo &q : store.questionnaires()) {
            const QVariantMap f = store.questionnaire(q.id);
            out() << "questionnaire " << q.id << "  " << q.created << "  "
                  << (q.account.isEmpty() ? QStringLiteral("before login") : QStringLiteral("account ") + listed(q.account))
                  << "\n  " << listed(f.value(QStringLiteral("name_predpe")).toString()) << ", "
                  << listed(f.value(QStringLiteral("fio")).toString()) << ", "
                  << listed(f.value(QStringLiteral("e-mail")).toString()) << ", phone "
                  << listed(f.value(QStringLiteral("tel")).toString()) << "\n";
            for (const Upload &u : files)
                if (u.questionnaireId == q.id)
                    out() << "  file: " << listed(u.clientName) << " (" << u.size << " bytes) stored as uploads/" << u.storedName
                          << "\n";
        }
        out().flush();
        return 0;
    }
    if (p.isSet(showQuestionnaire)) {
        const QVariantMap f = store.questionnaire(p.value(showQuestionnaire).toLongLong());
        if (f.isEmpty())
            return fail(QStringLiteral("no questionnaire %1").arg(p.value(showQuestionnaire)));
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            out() << listed(it.key()) << " = " << listed(it.value().toString()) << "\n";
        out().flush();
        return 0;
    }
    if (p.isSet(exportOrder) || p.isSet(exportFile)) {
        QByteArray csv;
        Order o;
        if (p.isSet(exportFile)) {
            if (!store.storedFile(p.value(exportFile), dir, &csv))
                return fail(QStringLiteral("no stored file %1").arg(p.value(exportFile)));
        } else if (!store.order(p.value(exportOrder).toLongLong(), &o)) {
            return fail(QStringLiteral("no order %1").arg(p.value(exportOrder)));
        } else {
            csv = Store::csvForOrder(o).toUtf8();
        }
        // Success only once the bytes left our buffers: a full disk must not
        // pass for an export.
        QFile f;
        const bool opened = p.isSet(outFile) ? (f.setFileName(p.value(outFile)),
                                                f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                                             : f.open(stdout, QIODevice::WriteOnly);
        if (!opened || f.write(csv) != csv.size() || !f.flush())
            return fail(QStringLiteral("cannot write %1")
                            .arg(p.isSet(outFile) ? p.value(outFile) : QStringLiteral("the order")));
        return 0;
    }

    // ---- serving
    // One descriptor per client: take what the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    ProductData data;
    if (!data.load(p.value(products), &error))
        return fail(QStringLiteral("product data: %1").arg(error));

    bool ok = false;
    ServerConfig config;
    config.dataDir = dir;
    config.maxUploadBytes = p.value(maxUpload).toLongLong(&ok);
    if (!ok || config.maxUploadBytes < 0)
        return fail(QStringLiteral("--max-upload takes a byte count"));
    const int idleSeconds = p.value(idle).toInt(&ok);
    if (!ok || idleSeconds <= 0 || idleSeconds > 24 * 3600)
        return fail(QStringLiteral("--idle-timeout takes seconds (1 to 86400)"));
    config.idleTimeoutMs = idleSeconds * 1000;
    const uint portNumber = p.value(port).toUInt(&ok);
    if (!ok || portNumber > 65535)
        return fail(QStringLiteral("--port takes 0 to 65535"));
    QHostAddress address;
    if (!address.setAddress(p.value(listen)))
        return fail(QStringLiteral("--listen takes an IP address"));
    if (p.isSet(tlsCert) != p.isSet(tlsKey))
        return fail(QStringLiteral("--tls-cert and --tls-key go together"));
    if (p.isSet(plainPort) && !p.isSet(tlsCert))
        return fail(QStringLiteral("--plain-port is for serving plain clients beside TLS; without TLS --port is plain"));
    const uint plainPortNumber = p.value(plainPort).toUInt(&ok);
    if (p.isSet(plainPort) && (!ok || plainPortNumber > 65535))
        return fail(QStringLiteral("--plain-port takes 0 to 65535"));
    const double tlsSeconds = p.value(tlsTimeout).toDouble(&ok);
    if (!ok || tlsSeconds <= 0 || tlsSeconds > 3600)
        return fail(QStringLiteral("--tls-handshake-timeout takes seconds (up to 3600)"));
    config.tls.handshakeTimeoutMs = int(tlsSeconds * 1000);
    config.proxyProtocol = p.isSet(proxyProtocol);
    if (p.isSet(tlsCert) && !loadTlsFiles(p.value(tlsCert), p.value(tlsKey), &config.tls, &error))
        return fail(error);

    config.mail.dataDir = dir;
    config.mail.dbUrl = p.value(db);
    config.mail.smtpUrl = p.value(smtp);
    config.mail.caFile = p.value(smtpCa);
    const MakerInfo maker = MakerInfo::load(dir);
    config.mail.from = p.isSet(mailFrom) ? p.value(mailFrom) : maker.email;
    config.mail.desk = p.isSet(salesMail) ? p.value(salesMail) : maker.email;
    const double expireHours = p.value(mailExpire).toDouble(&ok);
    if (!ok || expireHours <= 0 || expireHours > 24 * 365)
        return fail(QStringLiteral("--mail-expire takes hours (more than 0)"));
    config.mail.expireSec = qint64(expireHours * 3600);
    config.mail.firstRetrySec = p.value(mailRetry).toInt(&ok);
    if (!ok || config.mail.firstRetrySec <= 0 || config.mail.firstRetrySec > 3600)
        return fail(QStringLiteral("--mail-retry takes seconds (1 to 3600)"));
    config.mail.fileWaitSec = p.value(fileWait).toInt(&ok);
    if (!ok || config.mail.fileWaitSec < 0 || config.mail.fileWaitSec > 7 * 24 * 3600)
        return fail(QStringLiteral("--file-wait takes seconds (0 to 604800)"));
    MailSender sender(config.mail);
    if (!sender.start(&error))
        return fail(error);

    if (store.accountCount() == 0 && !p.isSet(noDemo)) {
        if (store.addAccount(QStringLiteral("demo"), QStringLiteral("demo123"), Access{true, true, true}, &error)) {
            // Its documents land in the local mail folder (or the local mailbox).
            store.setAccountEmail(QStringLiteral("demo"), QStringLiteral("demo@localhost"), &error);
            out() << "empty store: created the demo account, user demo password demo123" << Qt::endl;
        }
        else if (store.accountCount() <= 0) // not just another instance that was quicker
            return fail(error);
    }

    if (p.isSet(noDemo) && store.accountCount() == 0)
        out() << "no accounts yet: add one with --add-user NAME PASSWORD" << Qt::endl;

    OrderServer server(&store, &data, config);
    QObject::connect(&server, &OrderServer::mailQueued, &sender, &MailSender::wake);
    if (!server.listen(address, quint16(portNumber), &error))
        return fail(QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(portNumber).arg(error));
    if (p.isSet(plainPort)) {
        if (!server.listenPlain(address, quint16(plainPortNumber), &error))
            return fail(QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(plainPortNumber).arg(error));
    }
    if (config.tls.enabled())
        out() << "TLS on port " << server.port()
              << (p.isSet(plainPort) ? QStringLiteral(", plain connections on port %1").arg(server.plainPort()) : QString())
              << Qt::endl;
    out() << "listening on " << address.toString() << ":" << server.port() << ", data in " << dir
          << (store.isPostgres() ? ", store PostgreSQL" : ", store SQLite") << Qt::endl;
    if (config.mail.smtpUrl.isEmpty())
        out() << "no --smtp: mail is written to " << config.mail.mailDir() << Qt::endl;
    quitOnSignals(&app);
    return app.exec();
}
