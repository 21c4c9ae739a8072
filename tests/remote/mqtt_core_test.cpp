#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "remote/mqtt_device.h"
#include "remote/mqtt_options.h"
#include "remote/mqtt_payloads.h"
#include "support/files.h"
#include "text/address_text.h"

namespace {

using namespace remote;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

TEST(MqttOptions, ServerPasswordAndWrongLines) {
    TempFolder folder;
    const auto secret = write_file(folder / "password", "segreta\r\nresto");
    chmod(secret.c_str(), 0600);
    auto read = mqtt_options({{"Server", "mqtts://[::1]:8884/"}, {"Utente", "u"}, {"FilePassword", secret}}, "casa", "");
    ASSERT_TRUE(read.options);
    EXPECT_THAT(read.complaints, IsEmpty());
    EXPECT_EQ(read.options->host, "::1");
    EXPECT_EQ(read.options->port, 8884);
    EXPECT_TRUE(read.options->tls);
    EXPECT_EQ(read.options->password, "segreta");
    EXPECT_EQ(read.options->name, "casa");
    EXPECT_EQ(read.options->prefix, "homeassistant");

    // Others may read it: MQTT runs, without a password; systemd's credential stands in for a missing file.
    chmod(secret.c_str(), 0644);
    read = mqtt_options({{"Server", "mqtt://broker"}, {"FilePassword", secret}, {"Nome", "Sala"}}, "casa", "");
    ASSERT_TRUE(read.options);
    EXPECT_EQ(read.options->port, 1883);
    EXPECT_FALSE(read.options->password);
    EXPECT_EQ(read.options->name, "Sala");
    EXPECT_THAT(read.complaints, ElementsAre(HasSubstr("chmod 600")));
    const auto credential = write_file(folder / "mqtt-password", "dal-servizio");
    chmod(credential.c_str(), 0400);
    EXPECT_EQ(mqtt_options({{"Server", "mqtt://broker"}}, "casa", folder.path()).options->password, "dal-servizio");

    EXPECT_FALSE(mqtt_options({{"Nome", "Sala"}}, "casa", "").options);  // no server: off, and nothing to say
    for (const auto& [key, value] : std::map<std::string, std::string>{{"Server", "http://broker"},
                                                                       {"Prefisso", "ha/#"},
                                                                       {"Porta", "1883"}}) {
        std::map<std::string, std::string> values{{"Server", "mqtt://broker:1883"}};
        values[key] = value;
        read = mqtt_options(values, "casa", "");
        EXPECT_FALSE(read.options) << key;
        EXPECT_THAT(read.complaints, ElementsAre(HasSubstr("MQTT resta spento"))) << key;
    }
    for (const char* server : {"mqtt://broker:0", "mqtt://broker:99999", "mqtt://", "mqtt://a/b"})
        EXPECT_FALSE(mqtt_options({{"Server", server}}, "casa", "").options) << server;
    read = mqtt_options({{"Server", "mqtt://io:segreta@broker"}}, "casa", "");
    EXPECT_FALSE(read.options);
    EXPECT_THAT(read.complaints, ElementsAre(Not(HasSubstr("segreta"))));
}

TEST(MqttPayloads, CommandsStatesAndWaits) {
    EXPECT_EQ(address_problem("https://cancello.local/camera?x=1"), "");
    for (const std::string& bad : std::vector<std::string>{"javascript:alert(1)", "file:///etc/passwd", "ftp://x/",
                                                           "http://", "http:x", "http:///x", "http://a b/",
                                                           "http://x/" + std::string(2040, 'a')})
        EXPECT_NE(address_problem(bad), "") << bad;
    EXPECT_EQ(zoom_percent("74.5"), 74.5);
    for (const char* bad : {"", "molto", "29", "301", "nan", " 75", "75%", "inf"}) EXPECT_FALSE(zoom_percent(bad)) << bad;

    // Cut by characters, not bytes: Home Assistant counts characters.
    std::string accented;
    for (int i = 0; i < 300; ++i) accented += "è";
    EXPECT_EQ(short_state(accented), accented.substr(0, 254 * 2) + "…");
    EXPECT_EQ(short_state(accented.substr(0, 255 * 2)), accented.substr(0, 255 * 2));
    EXPECT_EQ(full_text_attributes("a\"b\\\n"), R"({"testo":"a\"b\\\u000a"})");
    EXPECT_EQ(quoted_payload("http://io:segreta@x/" + std::string(100, 'a')),
              "\"http://x/" + std::string(40, 'a') + "…\"");
    EXPECT_EQ(text::address_without_credentials("https://io:pw@host:8/a@b"), "https://host:8/a@b");
    EXPECT_EQ(text::address_without_credentials("mailto:a@b"), "mailto:a@b");

    std::vector<unsigned> delays;
    for (unsigned failures = 0; failures < 8; ++failures) delays.push_back(reconnect_delay_seconds(failures));
    EXPECT_EQ(delays, (std::vector<unsigned>{1, 2, 4, 8, 16, 32, 60, 60}));
}

TEST(MqttDevice, NodeTopicsAndDiscovery) {
    const Device device{node_id("org.orvalis.Orvalis.Parete_0a1b", "0123456789abcdef"), "Sala \"A\"", "ha", "1.0.0"};
    EXPECT_EQ(device.node, "Orvalis_Parete_0a1b_01234567");
    const auto entities = wall_entities();
    EXPECT_EQ(entities.size(), 22u);
    const Entity& address = entities[5];
    ASSERT_EQ(address.suffix, "_indirizzo_1");
    EXPECT_EQ(discovery_topic(device, address), "ha/text/" + device.node + "/indirizzo_1/config");
    const std::string json = discovery_message(device, address);
    for (const std::string& part : std::vector<std::string>
         {"\"unique_id\":\"" + device.node + "_indirizzo_1\"",
          "\"availability_topic\":\"orvalis/" + device.node + "/disponibile\"",
          "\"command_topic\":\"orvalis/" + device.node + "/indirizzo_1/comando\"",
          "\"state_topic\":\"orvalis/" + device.node + "/indirizzo_1/stato\"", std::string("\"max\":255"),
          std::string("\"name\":\"Sala \\\"A\\\"\""), std::string("\"origin\":{\"name\":\"Orvalis\"")})
        EXPECT_THAT(json, HasSubstr(part));
    EXPECT_THAT(discovery_message(device, entities.back()), HasSubstr("\"content_type\":\"image/png\""));
}

}  // namespace
