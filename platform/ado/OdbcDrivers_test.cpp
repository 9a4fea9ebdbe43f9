// Each driver reads its connection string by its own parser. Links whose values hold what
// those parsers treat specially (";" "{" "}" "=" quotes, blanks at either end) go through
// the program to the real driver, which connects to a server made here that only takes its
// login: what the driver sends is what it read, item by item. A value the driver cannot be
// given whole is refused, naming the link and the item, and the driver never sees it.
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcSource.h"
#include "platform/testing/Engines.h"
#include "platform/testing/QStringPrinter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using namespace ado;

namespace {

// ---- a server that takes one login and refuses it ---------------------------------------

using Login = std::map<std::string, QByteArray>;

bool readExactly(int fd, void* buffer, size_t n) {
  auto* p = static_cast<char*>(buffer);
  while (n > 0) {
    const ssize_t got = ::recv(fd, p, n, 0);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool sendAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype n = bytes.size();
  while (n > 0) {
    const ssize_t sent = ::send(fd, p, static_cast<size_t>(n), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    p += sent;
    n -= sent;
  }
  return true;
}

// Listens on 127.0.0.1; every connection goes to the protocol's handler, which fills in the
// login the first one carried.
class LoginServer {
 public:
  using Handler = std::function<bool(int fd, Login& login)>;
  explicit LoginServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoginServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }
  // The login of the first connection since the last call; empty when none came. A
  // connection the driver has made is handled to its end first.
  Login take() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait_for(lock, std::chrono::seconds(10), [this] { return !busy_; });
    Login out;
    out.swap(login_);
    return out;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        busy_ = true;
      }
      timeval timeout{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      Login login;
      const bool complete = handler_(fd, login);
      ::close(fd);
      std::lock_guard<std::mutex> lock(mutex_);
      if (complete && login_.empty()) login_ = login;
      busy_ = false;
      idle_.notify_all();
    }
  }
  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable idle_;
  bool busy_ = false;
  Login login_;
};

quint32 readBigEndian32(const char* p) {
  return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) | (quint32(quint8(p[2])) << 8) | quint8(p[3]);
}

QByteArray bigEndianBytes(quint32 n) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((n >> (24 - 8 * i)) & 0xFF);
  return b;
}

// PostgreSQL's protocol: the start-up message names the user and the database, and the
// password comes as text when the server asks for it so.
bool postgresLogin(int fd, Login& login) {
  for (;;) {
    char head[8];
    if (!readExactly(fd, head, 8)) return false;
    const quint32 length = readBigEndian32(head), code = readBigEndian32(head + 4);
    if (length == 8 && (code == 80877103 || code == 80877104)) {  // TLS or GSS encryption asked for: no
      if (!sendAll(fd, "N")) return false;
      continue;
    }
    if (code != 196608 || length < 8 || length > 65536) return false;
    QByteArray body(static_cast<qsizetype>(length - 8), '\0');
    if (!readExactly(fd, body.data(), static_cast<size_t>(body.size()))) return false;
    const QList<QByteArray> parts = body.split('\0');
    for (int i = 0; i + 1 < parts.size(); i += 2)
      if (!parts[i].isEmpty()) login[parts[i].toStdString()] = parts[i + 1];
    break;
  }
  if (!sendAll(fd, QByteArray("R") + bigEndianBytes(8) + bigEndianBytes(3))) return false;  // a password, as text
  char head[5];
  if (!readExactly(fd, head, 5) || head[0] != 'p') return false;
  QByteArray password(static_cast<qsizetype>(readBigEndian32(head + 1) - 4), '\0');
  if (!readExactly(fd, password.data(), static_cast<size_t>(password.size()))) return false;
  password.chop(1);
  login["password"] = password;
  const QByteArray fields = QByteArray("SFATAL") + '\0' + "VFATAL" + '\0' + "C28P01" + '\0' +
                            "Mpassword authentication failed (test server)" + '\0' + '\0';
  sendAll(fd, QByteArray("E") + bigEndianBytes(static_cast<quint32>(fields.size() + 4)) + fields);
  return true;
}

// The TDS protocol of FreeTDS: after the pre-login exchange, the login record holds the
// user, the password (each byte's halves swapped and XORed with 0xA5) and the database, as
// UTF-16.
bool readTdsPacket(int fd, char* type, QByteArray* payload) {
  payload->clear();
  for (;;) {
    char head[8];
    if (!readExactly(fd, head, 8)) return false;
    const int length = (quint8(head[2]) << 8) | quint8(head[3]);
    if (length < 8) return false;
    QByteArray part(length - 8, '\0');
    if (!readExactly(fd, part.data(), static_cast<size_t>(part.size()))) return false;
    *type = head[0];
    payload->append(part);
    if (head[1] & 1) return true;
  }
}

bool tdsLogin(int fd, Login& login) {
  char type = 0;
  QByteArray payload;
  if (!readTdsPacket(fd, &type, &payload)) return false;
  if (type == 0x12) {  // pre-login: an answer with no options, encryption not supported
    const char reply[] = {0x04, 0x01, 0x00, 0x09, 0x00, 0x00, 0x01, 0x00, static_cast<char>(0xFF)};
    if (!sendAll(fd, QByteArray(reply, sizeof reply))) return false;
    if (!readTdsPacket(fd, &type, &payload)) return false;
  }
  if (type != 0x10 || payload.size() < 72) return false;
  auto text = [&](int at, bool password) {
    const int offset = quint8(payload[at]) | (quint8(payload[at + 1]) << 8);
    const int chars = quint8(payload[at + 2]) | (quint8(payload[at + 3]) << 8);
    QByteArray bytes = payload.mid(offset, chars * 2);
    if (password)
      for (char& c : bytes) {
        const quint8 b = quint8(c) ^ 0xA5;
        c = static_cast<char>(((b << 4) & 0xF0) | (b >> 4));
      }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2).toUtf8();
  };
  login["user"] = text(40, false);
  login["password"] = text(44, true);
  login["database"] = text(68, false);
  return true;
}

// MariaDB's protocol: the server's greeting gives the scramble; the answer names the user and
// the database and carries the password hashed with it (mysql_native_password), checked here
// against the password the link gave.
const QByteArray kScramble = "0123456789abcdefghij";

QByteArray nativePasswordAnswer(const QByteArray& password) {
  if (password.isEmpty()) return QByteArray();
  auto sha1 = [](const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha1); };
  const QByteArray stage1 = sha1(password);
  const QByteArray mix = sha1(kScramble + sha1(stage1));
  QByteArray out(20, '\0');
  for (int i = 0; i < 20; ++i) out[i] = static_cast<char>(stage1[i] ^ mix[i]);
  return out;
}

QByteArray mysqlPacket(quint8 sequence, const QByteArray& payload) {
  QByteArray head(4, '\0');
  head[0] = static_cast<char>(payload.size() & 0xFF);
  head[1] = static_cast<char>((payload.size() >> 8) & 0xFF);
  head[2] = static_cast<char>((payload.size() >> 16) & 0xFF);
  head[3] = static_cast<char>(sequence);
  return head + payload;
}

bool mariaDbLogin(int fd, Login& login) {
  constexpr quint32 kLongPassword = 1, kConnectWithDb = 8, kProtocol41 = 0x200, kSecureConnection = 0x8000,
                    kPluginAuth = 0x80000, kLenencData = 0x200000;
  const quint32 capabilities = kLongPassword | kConnectWithDb | kProtocol41 | kSecureConnection | kPluginAuth;
  QByteArray greeting;
  greeting += '\x0a';
  greeting += QByteArray("5.5.5-10.11.0-MariaDB") + '\0';
  greeting += QByteArray("\x01\x00\x00\x00", 4);
  greeting += kScramble.left(8) + '\0';
  greeting += static_cast<char>(capabilities & 0xFF);
  greeting += static_cast<char>((capabilities >> 8) & 0xFF);
  greeting += '\x21';
  greeting += QByteArray("\x02\x00", 2);
  greeting += static_cast<char>((capabilities >> 16) & 0xFF);
  greeting += static_cast<char>((capabilities >> 24) & 0xFF);
  greeting += static_cast<char>(21);
  greeting += QByteArray(10, '\0');
  greeting += kScramble.mid(8) + '\0';
  greeting += QByteArray("mysql_native_password") + '\0';
  if (!sendAll(fd, mysqlPacket(0, greeting))) return false;
  char head[4];
  if (!readExactly(fd, head, 4)) return false;
  QByteArray answer(quint8(head[0]) | (quint8(head[1]) << 8) | (quint8(head[2]) << 16), '\0');
  if (!readExactly(fd, answer.data(), static_cast<size_t>(answer.size())) || answer.size() < 33) return false;
  const quint32 client = quint8(answer[0]) | (quint8(answer[1]) << 8) | (quint8(answer[2]) << 16) |
                         (quint32(quint8(answer[3])) << 24);
  int at = 32;
  auto zeroEnded = [&]() {
    const int end = answer.indexOf('\0', at);
    const QByteArray s = answer.mid(at, (end < 0 ? answer.size() : end) - at);
    at = end < 0 ? answer.size() : end + 1;
    return s;
  };
  login["user"] = zeroEnded();
  int length = 0;
  if (at < answer.size()) length = quint8(answer[at++]);  // lenenc or one-byte length, below 251 either way
  (void)kLenencData;
  login["scramble"] = answer.mid(at, length);
  at += length;
  if (client & kConnectWithDb) login["database"] = zeroEnded();
  const QByteArray error = QByteArray("\xff\x15\x04#28000", 9) + "Access denied (test server)";
  sendAll(fd, mysqlPacket(2, error));
  return true;
}

// ---- links --------------------------------------------------------------------------

void writeLink(const QString& path, const QString& connectionString) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QString text = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + connectionString + "\r\n";
  file.write("\xFF\xFE", 2);
  file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The link as the data-link window writes one: the driver's items inside Extended
// Properties, in the braced form this program reads back.
QString linkText(const Attributes& items) {
  return "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=" + oleDbValue(odbcString(items));
}

// What the link cannot be given: the refusal that names it and the item (the password's
// value shown as asterisks).
QString refusalStart(const QString& key, const QString& value) {
  const bool secret = key == "PWD" || key == "Password";
  return "The data link 'hostile.udl' cannot be opened: its item '" + key + "=" +
         (secret ? QString(value.size(), '*') : value) + "' ";
}

// Values that end an item, open or close a brace, stand in a key's place, open a quote or
// carry blanks a reader would trim, alone and together.
const QStringList kHostileValues = {
    "x}};DUMPFILE=%1/dump.log;X={", "a;b", "a=b;c=d", "{braced}", "{x;y}", "{x;y}}z}", "}x{", "a}b;c", "};", "a}",
    "{a", "}", "{", "{}", "'q';UID=evil", "\"q\";PWD=evil", " padded ", "  lead", "trail ", "a+b%41c", "ann@example.com",
    "[x](y),z?*!@", "=;{}'\" "};

class DriverLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    link = dir.filePath("hostile.udl");
  }

  // Runs every hostile value in every item through the program to the driver, which logs in
  // to `server`; checks each value reaches the server whole, the other items unchanged, or
  // is refused naming the link and the item; returns how many were carried.
  int runCases(LoginServer& server, const QString& driver, const QStringList& keys,
               const std::function<bool(const QString&, const QString&)>& carried,
               const std::function<Login(const QString& user, const QString& password, const QString& database)>& expected) {
    int count = 0;
    for (const QString& key : keys) {
      for (QString value : kHostileValues) {
        value.replace("%1", dir.path());
        QString user = "ann", password = "pw", database = "db";
        (key == "UID" ? user : key == "PWD" ? password : database) = value;
        writeLink(link, linkText({{"Driver", driver}, {"Server", "127.0.0.1"}, {"Port", QString::number(server.port())},
                                  {"Database", database}, {"UID", user}, {"PWD", password}}));
        server.take();
        Connection connection;
        EXPECT_FALSE(connection.open("File Name=" + link));
        const QString error = connection.errorText();
        const Login login = server.take();
        const std::string what = driver.toStdString() + ", " + key.toStdString() + "=[" + value.toStdString() + "]";
        if (carried(key, value)) {
          ++count;
          EXPECT_FALSE(connection.refused()) << what << ": " << error.toStdString();
          const Login want = expected(user, password, database);
          for (const auto& [field, text] : want) {
            const auto it = login.find(field);
            EXPECT_TRUE(it != login.end() && it->second == text)
                << what << ": the server got " << field << " [" << (it == login.end() ? "nothing" : it->second.toStdString())
                << "], not [" << text.toStdString() << "]; " << error.toStdString();
          }
        } else {
          EXPECT_TRUE(connection.refused()) << what << ": " << error.toStdString();
          EXPECT_TRUE(error.startsWith(refusalStart(key, value))) << what << ": " << error.toStdString();
          EXPECT_TRUE(login.empty()) << what << ": the driver was given the link";
        }
      }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("dump.log"))) << driver.toStdString() << " opened the file a value named";
    return count;
  }

  QTemporaryDir dir;
  QString link;
};

bool hasBlankAtAnEnd(const QString& v) { return !v.isEmpty() && (v.front().isSpace() || v.back().isSpace()); }

// What psqlODBC carries whole.
bool psqlOdbcCarries(const QString& key, const QString& v) {
  if (key == "PWD") return true;
  if (!v.startsWith('{')) return !v.contains(';');
  return v == "{braced}" || v == "{x;y}" || v == "{x;y}}z}" || v == "{}";
}

// psqlODBC: a password is read braced ("}}" as "}"), so any password; another value as it
// stands, so none with a ";" unless it is a braced value the driver reads to its end
// ("{x;y}"), and none that opens a brace it does not close at its end. A login name or a
// database name with "@", brackets, "?" and the like reaches the server as it is, unbraced.
TEST_F(DriverLinks, PsqlOdbcReadsEachValueWholeOrTheLinkIsRefused) {
  KOR_NEED_ENGINE(registeredOdbcDrivers().contains("PostgreSQL Unicode"), "the PostgreSQL Unicode ODBC driver (odbc-postgresql)");
  LoginServer server(postgresLogin);
  ASSERT_GT(server.port(), 0);
  const int count = runCases(server, "PostgreSQL Unicode", {"UID", "PWD", "Database"}, psqlOdbcCarries,
                             [](const QString& user, const QString& password, const QString& database) {
                               return Login{{"user", user.toUtf8()}, {"password", password.toUtf8()}, {"database", database.toUtf8()}};
                             });
  EXPECT_GE(count, 40);
}

// Debian registers psqlODBC with its communication log on: once a connection has closed,
// the driver wrote /tmp/psqlodbc_<program>_<user><pid>.log. The program turns both of the
// driver's logs off on each connection it makes.
TEST(PsqlOdbcLogs, AConnectionLeavesNoLogBehind) {
  const QString host = qEnvironmentVariable("KOR_PG_HOST");
  KOR_NEED_ENGINE(!host.isEmpty(), "a PostgreSQL server (KOR_PG_HOST)");
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const QString program = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName();
  const QString tail = program + "_" + QString::fromLocal8Bit(user->pw_name) + QString::number(getpid()) + ".log";
  const QString text = "Provider=MSDASQL.1;User ID=" + qEnvironmentVariable("KOR_PG_USER") + ";Extended Properties=" +
                       oleDbValue(odbcString({{"Driver", "PostgreSQL Unicode"}, {"Server", host},
                                              {"Port", qEnvironmentVariable("KOR_PG_PORT")},
                                              {"Database", qEnvironmentVariable("KOR_PG_DATABASE")}}));
  for (int round = 0; round < 2; ++round) {
    Connection connection;
    ASSERT_TRUE(connection.open(text)) << connection.errorText().toStdString();
    Recordset rs = connection.execute("SELECT 1");
    EXPECT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
  }
  for (const QString& log : {"/tmp/psqlodbc_" + tail, "/tmp/mylog_" + tail}) EXPECT_FALSE(QFile::exists(log)) << log.toStdString();
}

// FreeTDS: a braced value runs to the first "};" and keeps "}}" as it is, so a value holding
// "};" cannot be given; any other value can, blanks and all.
TEST_F(DriverLinks, FreeTdsReadsEachValueWholeOrTheLinkIsRefused) {
  KOR_NEED_ENGINE(registeredOdbcDrivers().contains("FreeTDS"), "the FreeTDS ODBC driver (tdsodbc)");
  LoginServer server(tdsLogin);
  ASSERT_GT(server.port(), 0);
  const auto carried = [](const QString&, const QString& v) { return !v.contains("};"); };
  const int count = runCases(server, "FreeTDS", {"UID", "PWD", "Database"}, carried,
                             [](const QString& user, const QString& password, const QString& database) {
                               return Login{{"user", user.toUtf8()}, {"password", password.toUtf8()}, {"database", database.toUtf8()}};
                             });
  EXPECT_GE(count, 50);
}

// The MariaDB driver: braced values with "}}" read as "}", but blanks at either end of any
// value dropped, so such a value cannot be given.
TEST_F(DriverLinks, MariaDbReadsEachValueWholeOrTheLinkIsRefused) {
  KOR_NEED_ENGINE(registeredOdbcDrivers().contains("MariaDB Unicode"), "the MariaDB Unicode ODBC driver (odbc-mariadb)");
  LoginServer server(mariaDbLogin);
  ASSERT_GT(server.port(), 0);
  const auto carried = [](const QString&, const QString& v) { return !hasBlankAtAnEnd(v); };
  const int count = runCases(server, "MariaDB Unicode", {"UID", "PWD", "Database"}, carried,
                             [](const QString& user, const QString& password, const QString& database) {
                               return Login{{"user", user.toUtf8()}, {"scramble", nativePasswordAnswer(password.toUtf8())},
                                            {"database", database.toUtf8()}};
                             });
  EXPECT_GE(count, 50);
}


// The server's name reaches the driver whole too: the driver names it when it cannot be
// found (psqlODBC and MariaDB in their message, FreeTDS in its log). The MariaDB client
// library reads a server name holding ";" as options of its own (a plugin to load among
// them) and "://" as a plugin's name: such a name is refused. A port that a ";" item follows
// is read as that port, and the item stays inside it. (A "," in a server name is each
// driver's own syntax for a port or a second host.)
TEST_F(DriverLinks, EachDriverReadsTheServerAndThePortWhole) {
  const QStringList registered = registeredOdbcDrivers();
  KOR_NEED_ENGINE(registered.contains("FreeTDS") && registered.contains("MariaDB Unicode"), "the FreeTDS and MariaDB ODBC drivers");
  const QString dump = dir.filePath("tds.log");
  qsizetype logged = 0;
  struct Case {
    const char* driver;
    std::function<bool(const QString&)> carried;
    std::function<bool(const QString& value, const QString& error)> named;
  };
  const Case cases[] = {
      {"PostgreSQL Unicode", [](const QString& v) { return psqlOdbcCarries("Server", v); },
       [](const QString& v, const QString& error) { return error.contains("could not translate host name \"" + v + "\" to address"); }},
      {"FreeTDS", [](const QString& v) { return !v.contains("};"); },
       [&](const QString& v, const QString&) {
         // The driver keeps its log open: what this connection added to it.
         QFile f(dump);
         if (!f.open(QIODevice::ReadOnly)) return false;
         const QByteArray added = f.readAll().mid(logged);
         logged += added.size();
         return QString::fromUtf8(added).contains("Server " + v + " not found!\n");
       }},
      {"MariaDB Unicode", [](const QString& v) { return !hasBlankAtAnEnd(v) && !v.contains(';') && !v.contains("://"); },
       [](const QString& v, const QString& error) { return error.contains("Unknown server host '" + v + "'"); }},
  };
  qputenv("TDSDUMP", QFile::encodeName(dump));
  for (const Case& c : cases) {
    for (QString value : kHostileValues + QStringList{"replication://db"}) {
      value.replace("%1", dir.path());
      if (value.contains(',')) continue;
      writeLink(link, linkText({{"Driver", c.driver}, {"Server", value}, {"Port", "1"}, {"Database", "db"}, {"UID", "ann"},
                                {"PWD", "pw"}}));
      Connection connection;
      EXPECT_FALSE(connection.open("File Name=" + link));
      const QString error = connection.errorText();
      const std::string what = std::string(c.driver) + ", Server=[" + value.toStdString() + "]: " + error.toStdString();
      if (c.carried(value))
        EXPECT_TRUE(c.named(value, error)) << what;
      else
        EXPECT_TRUE(error.startsWith(refusalStart("Server", value))) << what;
    }
  }
  qunsetenv("TDSDUMP");
  EXPECT_FALSE(QFile::exists(dir.filePath("dump.log")));

  for (const char* driver : {"FreeTDS", "MariaDB Unicode"}) {
    LoginServer server(QString(driver) == "FreeTDS" ? LoginServer::Handler(tdsLogin) : LoginServer::Handler(mariaDbLogin));
    writeLink(link, linkText({{"Driver", driver}, {"Server", "127.0.0.1"}, {"Port", QString::number(server.port()) + ";UID=evil"},
                              {"Database", "db"}, {"UID", "ann"}, {"PWD", "pw"}}));
    Connection connection;
    EXPECT_FALSE(connection.open("File Name=" + link));
    const Login login = server.take();
    EXPECT_EQ(login.count("user") ? login.at("user") : QByteArray("nothing"), "ann") << driver << ": " << connection.errorText().toStdString();
  }
}

// The SQL Server provider's own items of a data link (Data Source, User ID, Password) reach
// FreeTDS in its grammar too: the password that named a file for FreeTDS's log is refused and
// no file is made; one with braces and semicolons arrives whole.
TEST_F(DriverLinks, TheSqlServerProvidersPasswordReachesFreeTdsWhole) {
  KOR_NEED_ENGINE(registeredOdbcDrivers().contains("FreeTDS"), "the FreeTDS ODBC driver (tdsodbc)");
  LoginServer server(tdsLogin);
  ASSERT_GT(server.port(), 0);
  struct Case { QString password; bool carried; };
  const Case cases[] = {{"x}};DUMPFILE=" + dir.filePath("dump.log") + ";X={", false}, {"a;b}c{d}}", true}, {" {x} ", true}};
  for (const Case& c : cases) {
    writeLink(link, "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Initial Catalog=db;Data Source=127.0.0.1," +
                        QString::number(server.port()) + ";Password=" + oleDbValue(c.password));
    server.take();
    Connection connection;
    EXPECT_FALSE(connection.open("File Name=" + link));
    const Login login = server.take();
    if (c.carried) {
      EXPECT_EQ(login.count("password") ? login.at("password") : QByteArray("nothing"), c.password.toUtf8())
          << connection.errorText().toStdString();
      EXPECT_EQ(login.count("user") ? login.at("user") : QByteArray(), "sa");
    } else {
      EXPECT_TRUE(connection.errorText().startsWith(refusalStart("PWD", c.password))) << connection.errorText().toStdString();
      EXPECT_TRUE(login.empty());
    }
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("dump.log")));
}

// The SQLite driver knows no braces: a database path goes as it stands, and one holding a
// ";" is refused. The driver opens the very file: its marker table is there.
TEST_F(DriverLinks, SqliteOpensTheFileTheLinkNamesOrTheLinkIsRefused) {
  KOR_NEED_ENGINE(registeredOdbcDrivers().contains("SQLite3"), "the SQLite3 ODBC driver (libsqliteodbc)");
  int n = 0;
  for (QString name : kHostileValues) {
    name = name.replace("%1", "x").replace('/', '_');
    const QString path = dir.filePath("db " + name);
    const QString marker = "marker" + QString::number(++n);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK) << name.toStdString();
    ASSERT_EQ(sqlite3_exec(db, ("CREATE TABLE " + marker + " (id INTEGER)").toUtf8().constData(), nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    writeLink(link, linkText({{"Driver", "SQLite3 ODBC Driver"}, {"Database", path}}));
    Connection connection;
    const bool opened = connection.open("File Name=" + link);
    if (path.contains(';')) {
      EXPECT_FALSE(opened) << name.toStdString();
      EXPECT_TRUE(connection.errorText().startsWith(refusalStart("Database", path))) << connection.errorText().toStdString();
      continue;
    }
    ASSERT_TRUE(opened) << name.toStdString() << ": " << connection.errorText().toStdString();
    Recordset rs = connection.execute("SELECT name FROM sqlite_master");
    ASSERT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
    EXPECT_EQ(rs.eof() ? QString() : rs.field(0).toString(), marker) << name.toStdString();
  }
}

// A driver this program does not know may read any of ; { } = " ' and blanks its own way:
// a link's value holding one is refused before any driver is loaded.
TEST(UnknownDriverLinks, ValuesWithAnyCharacterAGrammarTreatsSpeciallyAreRefused) {
  const QStringList registered = registeredOdbcDrivers();
  ASSERT_TRUE(registered.contains("MDBTools")) << registered.join(", ").toStdString();
  for (const QString& value : kHostileValues) {
    const DriverString written = driverConnectionString({{"Driver", "MDBTools"}, {"Database", QString(value).replace("%1", "x")}});
    const bool plain = !hasBlankAtAnEnd(value) && !value.contains(QRegularExpression("[;{}=\"']"));
    EXPECT_EQ(written.refusedItem, plain ? -1 : 1) << value.toStdString();
  }
}

// The string each driver is given, as written: only what its grammar needs braced is braced.
TEST(DriverStrings, EachDriverIsGivenItsOwnForm) {
  struct Case { const char* driver; const char* key; const char* value; const char* written; };
  const Case cases[] = {
      {"PostgreSQL Unicode", "UID", "ann@example.com", "UID=ann@example.com;"},
      {"PostgreSQL Unicode", "Database", "s(1),[x]?*!=", "Database=s(1),[x]?*!=;"},
      {"PostgreSQL Unicode", "PWD", "a+b%41}", "PWD={a+b%41}}};"},
      {"FreeTDS", "PWD", "x}};DUMPFILE=/tmp/x;X={", ""},
      {"FreeTDS", "PWD", "a;b}", "PWD={a;b}};"},
      {"FreeTDS", "Server", "{db", "Server={{db};"},
      {"MariaDB Unicode", "PWD", "a;b}", "PWD={a;b}}};"},
      {"MariaDB Unicode", "UID", " ann", ""},
      {"MariaDB Unicode", "Server", "db;plugin-dir=/tmp;default-auth=x", ""},
      {"MariaDB Unicode", "Server", "replication://db", ""},
      {"MariaDB Unicode", "Database", "a;b", "Database={a;b};"},
      {"SQLite3", "Database", "/tmp/{x}.db", "Database=/tmp/{x}.db;"},
  };
  for (const Case& c : cases) {
    const DriverString written = driverConnectionString({{"Driver", c.driver}, {c.key, c.value}});
    EXPECT_EQ(written.text, *c.written ? QString("Driver={") + c.driver + "};" + c.written : QString()) << c.driver << " " << c.value;
  }
}

}  // namespace
