#include "convert/internet_address.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion_fixture.h"

namespace rosta::convert {
namespace {

TEST(FindInternetAddress, TakesTheChosenServicesHostAndPort) {
  const struct {
    const char* what;
    const char* flags;
    const char* systemName;
    const char* host;
    const char* port;
  } cases[] = {
      {"INA alone", "300,CM,INA:bbs.example.org", "Some_BBS", "bbs.example.org", ""},
      {"IBN alone, on the INA host", "300,INA:bbs.example.org,IBN", "Some_BBS", "bbs.example.org",
       ""},
      {"IBN with a port, on the INA host", "300,IBN:24555,INA:bbs.example.org", "Some_BBS",
       "bbs.example.org", "24555"},
      {"IBN with a host of its own", "300,INA:bbs.example.org,IBN:binkp.example.net", "Some_BBS",
       "binkp.example.net", ""},
      {"IBN with a host and a port", "300,IBN:binkp.example.net:24555", "Some_BBS",
       "binkp.example.net", "24555"},
      {"ITN", "9600,V32,ITN:telnet.example.org:2323", "Some_BBS", "telnet.example.org", "2323"},
      {"IBN before ITN whatever their order", "300,ITN:t.example.org,IBN:b.example.org", "X",
       "b.example.org", ""},
      {"ITN before the others", "300,IFC:f.example.org,ITN:t.example.org", "X", "t.example.org",
       ""},
      {"then IFC, IVM and IP", "300,IP:p.example.org,IVM:v.example.org,IFC:f.example.org", "X",
       "f.example.org", ""},
      {"IVM before IP", "300,IP:p.example.org,IVM:v.example.org", "X", "v.example.org", ""},
      {"the older IP alone", "300,IP,INA:h.example.org", "X", "h.example.org", ""},
      {"the first port of the service on the INA host", "300,INA:h.example.org,ITN,ITN:24", "X",
       "h.example.org", "24"},
      // A flag that names no host hides no later flag that does.
      {"a port before the host of its service", "300,IBN:24555,IBN:bbs.example.net", "X",
       "bbs.example.net", "24555"},
      {"a port before the next service's host", "300,IBN:24555,ITN:host", "X", "host", ""},
      {"the next service's host with its own port", "300,IBN:24555,ITN:t.example.org:2323", "X",
       "t.example.org", "2323"},
      {"the host's service's first port", "300,IBN,ITN:60177,ITN:t.example.org,ITN:23", "X",
       "t.example.org", "60177"},
      {"the port of the flag that gave the host", "300,IBN:2,IBN:b.example.org:1,IBN:3", "X",
       "b.example.org", "1"},
      {"a service's host before the INA host", "300,INA:h.example.org,IBN:24555,IFC:f.example.org",
       "X", "f.example.org", ""},
      {"the first service's port on the name field's host", "300,ITN:23,IBN,IBN:24554",
       "bbs.example.org", "bbs.example.org", "24554"},
      {"the first INA", "300,INA:a.example.org,INA:b.example.org,IBN", "X", "a.example.org", ""},
      {"the host in the name field", "300,CM,IBN", "bbs.example.org", "bbs.example.org", ""},
      {"the name field's host with the flag's port", "300,ITN,IBN:200", "murphys.se", "murphys.se",
       "200"},
      {"INA before the name field", "300,IBN,INA:a.example.org", "b.example.org", "a.example.org",
       ""},
      {"an address of numbers", "300,INA:192.0.2.7,IBN:24554", "X", "192.0.2.7", "24554"},
      {"no internet flag", "9600,V32B,CM", "bbs.example.org", "", ""},
      {"a service with no host anywhere", "300,IBN:24555", "Some_BBS", "", ""},
      {"a name with a blank is no host", "300,IBN", "bbs.example.org_BBS", "", ""},
      {"a name with a slash is no host", "300,IBN", "www.example.org/echomail", "", ""},
      {"a name without a dot is no host", "300,IBN", "localhost", "", ""},
      {"flags are compared in their letter case", "300,ibn:x.example.org,ina:y.example.org",
       "Some_BBS", "", ""},
      {"a flag that only begins like one", "300,IBNX:x.example.org,INAX:y.example.org", "Some_BBS",
       "", ""},
      {"an empty rest", "", "bbs.example.org", "", ""},
  };
  for (const auto& c : cases) {
    const InternetAddress address = FindInternetAddress(c.flags, c.systemName);
    EXPECT_EQ(address.host, c.host) << c.what;
    EXPECT_EQ(address.port, c.port) << c.what;
  }
}

// The flags are read 64 bytes at a time: flags at every place of those
// bytes, and across their edge, give the same address with every unit.
TEST(FindInternetAddress, ReadsFlagsWhereverTheyFallInTheScan) {
  const struct {
    const char* what;
    const char* flags;  // after the padding flag
    const char* host;
    const char* port;
  } cases[] = {
      {"a service's host and port", "IBN:binkp.example.net:24555,INA:h.example.org,ITN:23",
       "binkp.example.net", "24555"},
      {"the INA host, a port of the service", "XA,IBN,ITN:60177,INA:h.example.org", "h.example.org",
       ""},
      {"a host as the last flag", "CM,IBN:24555,INA:a.long.host.name.of.the.example.org",
       "a.long.host.name.of.the.example.org", "24555"},
      {"a letter I inside a flag begins none", "XIBN:x.example.org,AINA:y.example.org", "", ""},
  };
  for (const ScanUnit unit : UsableScanUnits()) {
    for (const auto& c : cases) {
      for (std::size_t padding = 0; padding <= 2 * kScanSpan; ++padding) {
        const std::string flags = "300," + std::string(padding, 'Z') + "," + c.flags;
        const InternetAddress address = FindInternetAddress(flags, "Some_BBS", unit);
        EXPECT_EQ(address.host, c.host)
            << c.what << ", unit " << static_cast<int>(unit) << ", padding " << padding;
        EXPECT_EQ(address.port, c.port)
            << c.what << ", unit " << static_cast<int>(unit) << ", padding " << padding;
      }
    }
  }
}

TEST(InternetText, JoinsHostAndPortAndCutsThemToTheWidth) {
  const std::string longHost = std::string(70, 'h') + ".example.org";
  const struct {
    const char* what;
    InternetAddress address;
    int width;
    std::string text;
  } cases[] = {
      {"host and port", {"bbs.example.org", "24555"}, 30, "bbs.example.org:24555"},
      {"host alone", {"bbs.example.org", ""}, 30, "bbs.example.org"},
      {"cut in the port", {"bbs.example.org", "24555"}, 18, "bbs.example.org:24"},
      {"cut before the colon", {"bbs.example.org", "24555"}, 15, "bbs.example.org"},
      {"no address", {}, 30, ""},
      {"a width of zero", {"bbs.example.org", ""}, 0, ""},
      {"a host longer than the widest column", {longHost, "1"}, 50, std::string(50, 'h')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InternetText(c.address, c.width, 1).View(), c.text) << c.what;
  }
}

TEST(InternetText, ANegativeWidthFailsAtTheGivenStep) {
  const auto failure = FailureOf([] { InternetText({"bbs.example.org", ""}, -1, 1540); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->type, failure_type::kImpossibleLength);
  EXPECT_EQ(failure->location, 1540);
}

}  // namespace
}  // namespace rosta::convert
