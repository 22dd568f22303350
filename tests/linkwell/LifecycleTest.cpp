// Stored properties, the host's property store, and the fixed size.
#include "PropertyBag.h"
#include "qzlLinkwell.h"

#include <gtest/gtest.h>

namespace {

// Checks which settings of a qzlLinkwell control survive in a property store and which start anew.
// ReadProperties() fills the four stored settings from a bag, using defaults for what is absent,
// and WriteProperties() puts them back. A store attached with setPropertyStore() is told about
// changes by key, which the tests read from changes(). Each test makes its own control and
// in-memory bag, so nothing is shared.
struct StoreCase {
    const char* name;
    QVariantMap stored;
    qint32 port;
    QString server;
    QString nodeName;
    qint16 timeOut;
};

class ReadStoredProperties : public ::testing::TestWithParam<StoreCase> {};

TEST_P(ReadStoredProperties, EachKeyOrItsDefault)
{
    const StoreCase& c = GetParam();
    qzlLinkwell control;
    MemoryPropertyBag store(c.stored);
    control.ReadProperties(store);
    EXPECT_EQ(control.Port(), c.port);
    EXPECT_EQ(control.Server(), c.server);
    EXPECT_EQ(control.NodeName(), c.nodeName);
    EXPECT_EQ(control.TimeOut(), c.timeOut);
}

// A number stored as text is converted, but one that can't be used falls back to its default
// without an error: "abc" is no number, and 40000 exceeds the qint16 maximum of 32767. A key that
// is present but empty counts as set, so the server stays empty.
INSTANTIATE_TEST_SUITE_P(
    Stores, ReadStoredProperties,
    ::testing::Values(
        StoreCase{"Empty", {}, 4040, "LocalHost", "qzlLinkweller", 30},
        StoreCase{"AllSet",
                  {{"Port", 4141}, {"Server", "bc01"}, {"NodeName", "Sup7"}, {"TimeOut", 12}},
                  4141, "bc01", "Sup7", 12},
        StoreCase{"WithoutTimeOut", {{"Port", 5000}, {"Server", "bc02"}, {"NodeName", "n"}}, 5000, "bc02", "n", 30},
        StoreCase{"NumbersAsText", {{"Port", "4242"}, {"TimeOut", "45"}}, 4242, "LocalHost", "qzlLinkweller", 45},
        StoreCase{"UnusableNumbers", {{"Port", "abc"}, {"TimeOut", 40000}}, 4040, "LocalHost", "qzlLinkweller", 30},
        StoreCase{"EmptyServerIsKept", {{"Server", ""}}, 4040, "", "qzlLinkweller", 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoredProperties, SettersReportChangesToTheHostStore)
{
    qzlLinkwell control;
    MemoryPropertyBag store;
    control.setPropertyStore(&store);
    control.setPort(1);
    control.setServer(QStringLiteral("s"));
    control.setTimeOut(2);
    control.setNodeName(QStringLiteral("n"));
    control.setNotifyTrans(true);  // not a stored property
    // Changes are recorded in the order of the calls, under the stored key names.
    EXPECT_EQ(store.changes(), (QStringList{"Port", "Server", "TimeOut", "NodeName"}));

    store.clearChanges();
    // Reading replaces all four settings, not just those in the bag. Port is the one key given,
    // yet four changes are reported and the server goes from "s" back to its default.
    control.ReadProperties(MemoryPropertyBag({{"Port", 7}}));
    EXPECT_EQ(store.changes().size(), 4);
    EXPECT_EQ(control.Port(), 7);
    EXPECT_EQ(control.Server(), QStringLiteral("LocalHost"));
}

TEST(StoredProperties, InitThenWriteStoresTheFourKeys)
{
    qzlLinkwell control;
    control.setPort(9);
    control.setTimeOut(3);
    // Discards the 9 and 3 set above; otherwise they would reach the store.
    control.InitProperties();
    MemoryPropertyBag store;
    control.WriteProperties(store);
    EXPECT_EQ(store.values(), (QVariantMap{{"Port", 4040},
                                           {"Server", "LocalHost"},
                                           {"NodeName", "qzlLinkweller"},
                                           {"TimeOut", QVariant::fromValue<qint16>(30)}}));
    // Written values read back.
    control.setServer(QStringLiteral("bc9"));
    // Negative time-outs are accepted and stored as they are.
    control.setTimeOut(-5);
    control.WriteProperties(store);
    qzlLinkwell other;
    other.ReadProperties(store);
    EXPECT_EQ(other.Server(), QStringLiteral("bc9"));
    EXPECT_EQ(other.TimeOut(), -5);
}

// Both forms of resize() are accepted and have no effect, whether smaller or larger.
TEST(StoredProperties, SizeStays528By500)
{
    qzlLinkwell control;
    EXPECT_EQ(control.size(), QSize(528, 500));
    control.resize(QSize(10, 10));
    control.resize(1000, 2000);
    EXPECT_EQ(control.size(), QSize(528, 500));
}

// The bag offers NodeID and NotifyTrans, but reading ignores keys outside the stored four.
TEST(StoredProperties, RuntimeStateStartsFreshInEveryInstance)
{
    qzlLinkwell control;
    control.ReadProperties(MemoryPropertyBag({{"NodeID", 5}, {"NotifyTrans", true}}));
    EXPECT_EQ(control.NodeID(), 0);
    EXPECT_FALSE(control.NotifyTrans());
    EXPECT_TRUE(control.ReturnComplete());
    EXPECT_FALSE(control.Connected());
    EXPECT_TRUE(control.receiveBuffer().isEmpty());
}

TEST(PipeMembers, ForwardToThePipeText)
{
    qzlLinkwell control;
    EXPECT_EQ(control.ArrayToPipe({227, 4, QStringLiteral("x"), 15, false, QString()}),
              QByteArray("227|4|x|15|False||"));
    EXPECT_EQ(control.PipeToArray("29|1001"), QStringList{"29"});
}

}  // namespace
