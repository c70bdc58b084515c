// How a server's address is written in messages (and in the psql line the admin tool prints):
// without its password, and as a URI that libpq reads back to the same server.
#include "cloud/Container.h"
#include "support/QStringPrinting.h"

#include <libpq-fe.h>

#include <QMap>

#include <gtest/gtest.h>

namespace {

using cloud::Container;

// The connection options libpq reads from an address, the passwords left out.
QMap<QString, QString> optionsOf(const QString& uri) {
    QMap<QString, QString> found;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!options)
        return found;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        const QLatin1String key(option->keyword);
        if (option->val && key != QLatin1String("password") && key != QLatin1String("sslpassword"))
            found.insert(key, QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return found;
}

TEST(ServerAddress, IsWrittenAsAUriThatNamesTheSameServerWithoutItsPassword) {
    const struct {
        const char* what;
        QString address;
        QString written;
    } cases[] = {
        {"a host name and a password", "postgresql://ann:hunter2@db.example.org:5433/lists",
         "postgresql://ann@db.example.org:5433/lists"},
        {"a socket folder given as a parameter",
         "postgresql://tallybird@/tb?host=/tmp/tallybird-pg.X1&port=22896",
         "postgresql://tallybird@%2Ftmp%2Ftallybird-pg.X1:22896/tb"},
        {"a socket folder percent-encoded", "postgresql://ann@%2Fvar%2Frun%2Fpostgresql/tb",
         "postgresql://ann@%2Fvar%2Frun%2Fpostgresql/tb"},
        {"an IPv6 address", "postgresql://ann:pw@[::1]:5432/tb", "postgresql://ann@[::1]:5432/tb"},
        {"an IPv6 address given as a parameter", "postgresql://ann@/tb?host=fe80::1&port=5432",
         "postgresql://ann@[fe80::1]:5432/tb"},
        {"several hosts", "postgresql://ann@a.example:1,b.example:2/tb",
         "postgresql://ann@a.example:1,b.example:2/tb"},
        {"a role and a database with signs of their own", "postgresql://an%40n@h/my%20lists",
         "postgresql://an%40n@h/my%20lists"},
        {"a service", "postgresql:///tb?service=lists", "postgresql:///tb?service=lists"},
        {"how the connection is secured",
         "postgresql://ann:hunter2@db.example.org/lists?sslmode=verify-full&sslrootcert=/etc/"
         "ssl/lists.pem",
         "postgresql://ann@db.example.org/lists?sslmode=verify-full&sslrootcert=/etc/ssl/"
         "lists.pem"},
        {"a key's password", "postgresql://ann@h/tb?sslkey=/k.pem&sslpassword=hunter2",
         "postgresql://ann@h/tb?sslkey=/k.pem"},
        {"a timeout and a host address",
         "postgresql://ann@db.example.org/tb?connect_timeout=5&hostaddr=192.0.2.10",
         "postgresql://ann@db.example.org/tb?connect_timeout=5&hostaddr=192.0.2.10"},
        {"values with spaces and signs of their own",
         "postgresql://ann@h/tb?options=-c%20search_path%3Dlists&application_name=my%26lists",
         "postgresql://ann@h/tb?options=-c%20search_path%3Dlists&application_name=my%26lists"},
        {"a service beside other parameters",
         "postgresql:///tb?target_session_attrs=read-write&service=lists",
         "postgresql:///tb?service=lists&target_session_attrs=read-write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString written = Container::describeLocation(c.address);
        EXPECT_EQ(written.toStdString(), c.written.toStdString());
        EXPECT_FALSE(written.contains(QLatin1String("hunter2")) ||
                     written.contains(QLatin1String(":pw@")));
        EXPECT_EQ(optionsOf(written), optionsOf(c.address));
    }
}

} // namespace
