#include "CloudAdmin.h"

#include "cloud/CloudDevice.h"

#include "support/PostgresTestServer.h"
#include "support/QStringPrinting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct AdminRun {
    int status;
    QString out;
    QString err;
};

class CloudAdminTest : public ::testing::Test {
protected:
    AdminRun run(QStringList arguments) {
        arguments.prepend(dir.filePath("container.sqlite"));
        arguments.prepend("--cloud");
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status = runCloudAdmin(arguments, outStream, errStream);
        outStream.flush();
        errStream.flush();
        return {status, out, err};
    }

    QTemporaryDir dir;
};

TEST_F(CloudAdminTest, BadArgumentsExitWithTwoAndSayWhy) {
    const QStringList cases[] = {
        {},
        {"bogus"},
        {"create-user"},
        {"sign-in", "/tmp/device"},
        {"share", "ann", "TB-1", "bob", "sometimes"},
        {"fault", "abc"},
        {"fault", "--times", "x", "14"},
        {"offline"},
    };
    for (const QStringList& arguments : cases) {
        const AdminRun result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(result.err.isEmpty()) << arguments.join(' ').toStdString();
    }
}

TEST_F(CloudAdminTest, InitMakesAFileAContainerAndLeavesAnotherProgramsAlone) {
    const AdminRun made = run({"init"});
    EXPECT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains("is a Tallybird container")) << made.out.toStdString();
    EXPECT_EQ(run({"init"}).status, 0);

    QFile other(dir.filePath("other.sqlite"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(4096, '\x5a'));
    other.close();
    QStringList arguments{"--cloud", dir.filePath("other.sqlite"), "init"};
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    EXPECT_EQ(runCloudAdmin(arguments, outStream, errStream), 1);
}

TEST_F(CloudAdminTest, UsersAndDevicesAreKeptInTheContainer) {
    ASSERT_EQ(run({"create-user", "ann", "Ann", "Lee"}).status, 0);
    const QString device = dir.filePath("profile-a");
    ASSERT_EQ(run({"sign-in", device, "ann"}).status, 0);
    ASSERT_EQ(run({"offline", device}).status, 0);

    const AdminRun users = run({"users"});
    EXPECT_TRUE(users.out.contains("ann\tAnn Lee")) << users.out.toStdString();
    const AdminRun devices = run({"devices"});
    EXPECT_TRUE(devices.out.contains("ann\toffline")) << devices.out.toStdString();

    ASSERT_EQ(run({"online", device}).status, 0);
    ASSERT_EQ(run({"sign-out", device}).status, 0);
    EXPECT_FALSE(run({"devices"}).out.contains("ann\t"));
}

TEST_F(CloudAdminTest, AProfileFolderNamesTheDeviceTheProgramIsWithThatProfile) {
    ASSERT_EQ(run({"create-user", "ann"}).status, 0);
    // Signed in before the program ever ran with the profile, and after.
    const QString before = dir.filePath("home/ann/profile");
    const QString after = dir.filePath("home/bob/profile");
    auto program = cloud::CloudDevice::open(dir.filePath("container.sqlite"), after);
    ASSERT_TRUE(program.ok());
    for (const QString& profile : {before, after}) {
        SCOPED_TRACE(profile.toStdString());
        ASSERT_EQ(run({"sign-in", profile, "ann"}).status, 0);
        ASSERT_EQ(run({"offline", profile}).status, 0);
        auto device = cloud::CloudDevice::open(dir.filePath("container.sqlite"), profile);
        ASSERT_TRUE(device.ok());
        EXPECT_EQ(device.value().container()->currentUser(device.value().deviceID()).value(),
                  QStringLiteral("ann"));
        const AdminRun devices = run({"devices"});
        EXPECT_TRUE(devices.out.contains(device.value().deviceID() + "\tann\toffline\n"))
            << devices.out.toStdString();
        EXPECT_FALSE(devices.out.contains(dir.path())) << "a device names no folder";
    }
}

TEST_F(CloudAdminTest, RefusalsExitWithOne) {
    ASSERT_EQ(run({"create-user", "ann"}).status, 0);
    ASSERT_EQ(run({"create-user", "bob"}).status, 0);
    // Nobody saved that zone, so it cannot be shared.
    const AdminRun share = run({"share", "ann", "TB-1", "bob", "read-only"});
    EXPECT_EQ(share.status, 1);
    EXPECT_TRUE(share.err.contains("26")) << share.err.toStdString();
    EXPECT_EQ(run({"sign-in", dir.filePath("p"), "nobody"}).status, 1);
}

TEST_F(CloudAdminTest, NewRunMakesEveryDeviceFetchOnceAfterTheFileIsPutBackFromABackup) {
    using namespace cloud;
    const QString path = dir.filePath("container.sqlite");
    const ZoneID list{"TB-1"};
    const auto note = [&](const QString& name) {
        Record record(QStringLiteral("Note"), RecordID{name, list});
        record.set(QStringLiteral("text"), name);
        return record;
    };
    // The laptop adds notes; the desktop reads the list and keeps where it got to.
    const auto add = [&](const QStringList& names) {
        auto container = Container::openFile(path).value();
        std::vector<Record> notes;
        for (const QString& name : names)
            notes.push_back(note(name));
        auto saved = container->modifyRecords("laptop", DatabaseScope::privateScope, notes, {});
        ASSERT_TRUE(saved.ok() && saved.value().failedRecordSaves.empty());
    };
    const auto read = [&](const std::optional<QString>& token) {
        return Container::openFile(path).value()->fetchZoneChanges(
            "desktop", DatabaseScope::privateScope, list, token);
    };
    ASSERT_TRUE(Container::openFile(path)
                    .value()
                    ->modifyZones("laptop", DatabaseScope::privateScope, {list}, {})
                    .ok());
    add({"a"});
    // A copy of the file (no process has it open), then more changes the desktop reads.
    ASSERT_TRUE(QFile::copy(path, dir.filePath("backup.sqlite")));
    add({"b", "c", "d"});
    const auto synced = read(std::nullopt);
    ASSERT_TRUE(synced.ok());
    ASSERT_EQ(synced.value().modifications.size(), 4u);

    // The copy is put back, and the administrator starts a new run; the laptop adds a note,
    // then more, past where the desktop got to.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(dir.filePath("backup.sqlite"), path));
    const AdminRun began = run({"new-run"});
    ASSERT_EQ(began.status, 0) << began.err.toStdString();
    add({"after"});
    add({"e", "f", "g", "h"});
    const auto later = read(synced.value().token);
    ASSERT_TRUE(later.ok());
    QStringList names;
    for (const Record& record : later.value().modifications)
        names.append(record.recordID().recordName);
    EXPECT_TRUE(names.contains("after")) << names.join(' ').toStdString();
}

TEST_F(CloudAdminTest, UnreadableContainerIsAnErrorNotACrash) {
    QFile file(dir.filePath("container.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    const AdminRun result = run({"users"});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(result.err.isEmpty());
}

} // namespace

namespace {

// The same tool on a PostgreSQL server's database, as its administrator and as people.
class CloudAdminServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TALLYBIRD_REQUIRE_POSTGRES();
        db = std::make_unique<testsupport::PostgresTestDatabase>(false);
        ASSERT_TRUE(db->ok()) << db->error().toStdString();
    }

    AdminRun run(const QString& uri, QStringList arguments) {
        arguments.prepend(uri);
        arguments.prepend("--cloud");
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status = runCloudAdmin(arguments, outStream, errStream);
        outStream.flush();
        errStream.flush();
        return {status, out, err};
    }
    AdminRun admin(const QStringList& arguments) { return run(db->adminUri(), arguments); }

    std::unique_ptr<testsupport::PostgresTestDatabase> db;
};

TEST_F(CloudAdminServerTest, InitMakesTheContainerOnceAndCreateUserARoleWithoutAPassword) {
    const AdminRun made = admin({"init"});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains("ready")) << made.out.toStdString();
    const AdminRun again = admin({"init"});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains("already")) << again.err.toStdString();

    // Roles belong to the whole server: a name of this test's own.
    const QString sam = "sam_" + db->name().mid(3, 8);
    const AdminRun created = admin({"create-user", sam, "Sam", "Jones"});
    ASSERT_EQ(created.status, 0) << created.err.toStdString();
    EXPECT_TRUE(created.out.contains("\\password " + sam)) << created.out.toStdString();
    EXPECT_EQ(db->value(QStringLiteral("SELECT rolcanlogin AND rolpassword IS NULL "
                                       "AND NOT rolsuper FROM pg_authid WHERE rolname = '%1'")
                            .arg(sam),
                        "tallybird_super"),
              "t");
    EXPECT_TRUE(admin({"users"}).out.contains(sam + "\tSam Jones"));
    // The new role reaches the container as the person it is.
    auto own = cloud::Container::openServer(db->uri(sam)).value()->currentUser("samLaptop");
    ASSERT_TRUE(own.ok()) << own.error().message.toStdString();
    EXPECT_EQ(own.value(), sam);
}

TEST_F(CloudAdminServerTest, CreateUserAdoptsARoleThatIsThereOnlyAsAPersons) {
    ASSERT_EQ(admin({"init"}).status, 0);
    // Roles belong to the whole server: names of this test's own, made by its superuser.
    const QString stem = "r" + db->name().mid(3, 8) + "_";
    const struct {
        const char* what;
        QString name;
        const char* made; // how the server's superuser made it; empty: it was not there
        const char* refusal;
    } cases[] = {
        {"the server's superuser", "tallybird_super", "", "superuser"},
        {"the administrator's own role", "tallybird", "", "administrator"},
        {"a role that makes databases", stem + "db", "CREATE ROLE %1 LOGIN CREATEDB",
         "makes databases"},
        {"a role that makes roles", stem + "roles", "CREATE ROLE %1 LOGIN CREATEROLE",
         "makes roles"},
        {"a role that replicates", stem + "copy", "CREATE ROLE %1 LOGIN REPLICATION", "replicates"},
        {"a role that passes the policies", stem + "rls", "CREATE ROLE %1 LOGIN BYPASSRLS",
         "row-level security"},
        {"a role that may act as the administrator", stem + "deputy",
         "CREATE ROLE %1 LOGIN IN ROLE tallybird", "administrator"},
        {"a person's role another container made", stem + "pat", "CREATE ROLE %1 LOGIN", ""},
        {"a new name", stem + "new", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        if (*test.made) {
            ASSERT_EQ(db->run(QString::fromLatin1(test.made).arg(test.name), "tallybird_super"),
                      QString());
        }
        const AdminRun result = admin({"create-user", test.name});
        if (!*test.refusal) {
            EXPECT_EQ(result.status, 0) << result.err.toStdString();
            EXPECT_TRUE(result.out.contains("\\password " + test.name)) << result.out.toStdString();
            EXPECT_TRUE(admin({"users"}).out.split('\n').contains(test.name));
            continue;
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.contains(test.refusal)) << result.err.toStdString();
        EXPECT_FALSE(result.out.contains("password")) << result.out.toStdString();
        EXPECT_FALSE(admin({"users"}).out.split('\n').contains(test.name));
        // Nor given a person's rights.
        EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM pg_namespace n, "
                                           "aclexplode(n.nspacl) a WHERE n.nspname = 'tallybird' "
                                           "AND a.grantee = '%1'::regrole")
                                .arg(test.name)),
                  "0");
        if (*test.made)
            db->run(QStringLiteral("DROP ROLE %1").arg(test.name), "tallybird_super");
    }
}

TEST_F(CloudAdminServerTest, APersonSharesTheirOwnZonesAndAcceptsButChangesNothingElse) {
    ASSERT_EQ(admin({"init"}).status, 0);
    for (const char* person : {"ann", "bob"})
        ASSERT_EQ(admin({"create-user", person}).status, 0);
    auto ann = cloud::Container::openServer(db->uri("ann")).value();
    ASSERT_TRUE(ann->modifyZones("annLaptop", cloud::DatabaseScope::privateScope,
                                 {cloud::ZoneID{"TB-1"}}, {})
                    .ok());

    const struct {
        const char* what;
        const char* role;
        QStringList arguments;
        int status;
    } steps[] = {
        {"another person's zone is not theirs to share",
         "bob",
         {"share", "ann", "TB-1", "bob", "read-write"},
         1},
        {"the owner shares", "ann", {"share", "ann", "TB-1", "bob", "read-only"}, 0},
        {"the owner does not accept for them", "ann", {"accept", "ann", "TB-1", "bob"}, 1},
        {"the participant accepts", "bob", {"accept", "ann", "TB-1", "bob"}, 0},
        {"the participant does not raise their permission",
         "bob",
         {"permission", "ann", "TB-1", "bob", "read-write"},
         1},
        {"faults are the administrator's", "bob", {"fault", "14"}, 1},
        {"the owner changes the permission",
         "ann",
         {"permission", "ann", "TB-1", "bob", "read-write"},
         0},
    };
    for (const auto& step : steps) {
        const AdminRun result = run(db->uri(step.role), step.arguments);
        EXPECT_EQ(result.status, step.status) << step.what << ": " << result.err.toStdString();
    }
    const AdminRun listed = admin({"list"});
    EXPECT_TRUE(listed.out.contains("bob\tprivateUser\treadWrite\taccepted"))
        << listed.out.toStdString();
}

TEST_F(CloudAdminServerTest, OfflineHoldsForAPersonsDeviceWhetherItConnectedBeforeOrAfter) {
    ASSERT_EQ(admin({"init"}).status, 0);
    for (const char* person : {"ann", "bob"})
        ASSERT_EQ(admin({"create-user", person}).status, 0);
    QTemporaryDir home;
    // What Ann's device meets as it sends and fetches: nothing, or the container offline.
    const auto met = [](cloud::CloudDevice& device) {
        cloud::Container& container = *device.container();
        const auto sent = container.modifyZones(
            device.deviceID(), cloud::DatabaseScope::privateScope, {cloud::ZoneID{"TB-1"}}, {});
        const auto fetched = container.fetchDatabaseChanges(
            device.deviceID(), cloud::DatabaseScope::privateScope, std::nullopt);
        EXPECT_EQ(sent.ok(), fetched.ok());
        return sent.ok() ? 0 : sent.error().rawCode();
    };
    const int offline = int(cloud::CloudError::Code::networkUnavailable);
    for (const bool connectsFirst : {false, true}) {
        SCOPED_TRACE(connectsFirst ? "connected first" : "switched first");
        const QString profile = home.filePath(connectsFirst ? "connected" : "switched");
        std::optional<cloud::CloudDevice> device;
        const auto connect = [&] {
            auto opened = cloud::CloudDevice::open(db->uri("ann"), profile);
            ASSERT_TRUE(opened.ok()) << opened.error().message.toStdString();
            device.emplace(opened.value());
            EXPECT_EQ(device->container()->currentUser(device->deviceID()).value(), "ann");
        };
        if (connectsFirst)
            connect();
        const AdminRun switched = admin({"offline", profile});
        ASSERT_EQ(switched.status, 0) << switched.err.toStdString();
        // Bob, who can read the profile's id, switches only a row of his own role.
        EXPECT_EQ(run(db->uri("bob"), {"online", profile}).status, 0);
        if (!connectsFirst)
            connect();
        ASSERT_TRUE(device);
        EXPECT_EQ(met(*device), offline);
        EXPECT_TRUE(admin({"devices"}).out.contains(device->deviceID() + "\tann\toffline\n"));

        ASSERT_EQ(admin({"online", profile}).status, 0);
        EXPECT_EQ(met(*device), 0);
        EXPECT_EQ(run(db->uri("bob"), {"offline", profile}).status, 0);
        EXPECT_EQ(met(*device), 0);
        const AdminRun listed = admin({"devices"});
        EXPECT_TRUE(listed.out.contains(device->deviceID() + "\tann\tonline\n"))
            << listed.out.toStdString();
    }
}

TEST_F(CloudAdminServerTest, SignInSaysWhatItDoesForADeviceOfAnotherRoleOrNoneYet) {
    ASSERT_EQ(admin({"init"}).status, 0);
    for (const char* person : {"ann", "bob"})
        ASSERT_EQ(admin({"create-user", person}).status, 0);
    QTemporaryDir home;
    const QString laptop = home.filePath("laptop");

    // Not connected yet: it is Ann's once it connects as her role, which the tool says.
    const AdminRun early = admin({"sign-in", laptop, "ann"});
    ASSERT_EQ(early.status, 0) << early.err.toStdString();
    EXPECT_TRUE(early.out.contains("has not connected to the server yet"))
        << early.out.toStdString();
    auto device = cloud::CloudDevice::open(db->uri("ann"), laptop);
    ASSERT_TRUE(device.ok());
    const QString id = device.value().deviceID();
    EXPECT_EQ(device.value().container()->currentUser(id).value(), "ann");

    // Signed out, and in again, it goes on as Ann's, with nothing more to say.
    ASSERT_EQ(admin({"sign-out", laptop}).status, 0);
    EXPECT_EQ(device.value().container()->currentUser(id).value(), std::nullopt);
    const AdminRun again = admin({"sign-in", laptop, "ann"});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, QString());
    EXPECT_EQ(device.value().container()->currentUser(id).value(), "ann");

    // Bob's it cannot become while it connects as Ann: refused, and nothing changes.
    const QString before = admin({"devices"}).out;
    const AdminRun refused = admin({"sign-in", laptop, "bob"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("connects to the server as ann")) << refused.err.toStdString();
    EXPECT_EQ(admin({"devices"}).out, before);
    EXPECT_EQ(device.value().container()->currentUser(id).value(), "ann");
}

TEST_F(CloudAdminServerTest, AnAddressWithAPasswordIsNeverPrinted) {
    const AdminRun result = run("postgresql://ann:hunter2@127.0.0.1:1/none", {"users"});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(result.err.isEmpty());
    EXPECT_FALSE((result.out + result.err).contains("hunter2")) << result.err.toStdString();
}

} // namespace
