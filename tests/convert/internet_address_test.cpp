/*
 * Checks two functions: one picks a host and port out of a comma-separated flag list and a system
 * name, the other joins such a pair into text of limited width. The picking is tested three ways:
 * a table of worked answers, the same flags slid byte by byte through the scan, and random lists
 * compared with a slow, plainly written version of the rules kept here. The slid and random tests
 * run with the units UsableScanUnits gives and expect one answer from them all. A change to the
 * rules therefore has to be made in the plain version and the tables too, or the tests disagree.
 */
#include "convert/internet_address.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <string_view>

#include "conversion_fixture.h"

namespace rosta::convert {
namespace {

TEST(FindInternetAddress, TakesTheChosenServicesHostAndPort) {
  // An empty expected host or port means that none is found. The rows read as precedence rules, so
  // a new rule needs a row where the losing candidate is also present, as in the row with both INA
  // and IBN hosts.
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
    // No unit is passed here, so this table runs with the function's default; the two tests that
    // follow name the unit themselves.
    const InternetAddress address = FindInternetAddress(c.flags, c.systemName);
    EXPECT_EQ(address.host, c.host) << c.what;
    EXPECT_EQ(address.port, c.port) << c.what;
  }
}

// The flags are read 64 bytes at a time: flags at every place of those
// bytes, and across their edge, give the same address with every unit.
TEST(FindInternetAddress, ReadsFlagsWhereverTheyFallInTheScan) {
  // The second row has an ITN port but expects none: IBN is the first service in rank and gave no
  // port, and the INA host takes its port from that service alone.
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
        // A run of Z matches no service name, so the padding moves the flags without changing the
        // answer.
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

// The rules of FindInternetAddress written plainly: the flags split at
// their commas, each flag at its first colon, every service's first flag
// with a host and first flag with a port kept, then looked at in order.
InternetAddress PlainInternetAddress(std::string_view flags, std::string_view systemName) {
  // The position in this array is the service's rank, and a lower one wins, so reordering the
  // names changes the rules.
  constexpr std::array<std::string_view, 5> kServices = {"IBN", "ITN", "IFC", "IVM", "IP"};
  std::string_view inaHost;
  // The lowest rank seen so far; the array's size stands for no service seen.
  std::size_t first = kServices.size();
  std::array<InternetAddress, kServices.size()> withHost{};
  // Kept apart from withHost because a service's port and host may come from different flags:
  // "IBN:24555,IBN:bbs.example.net" yields that host with port 24555.
  std::array<std::string_view, kServices.size()> port{};
  // The <= lets an empty list, or the end after a trailing comma, count as one empty flag. The
  // last flag sets at to size + 1, which ends the loop.
  for (std::size_t at = 0; at <= flags.size();) {
    const std::size_t end = std::min(flags.find(',', at), flags.size());
    const std::string_view flag = flags.substr(at, end - at);
    at = end + 1;
    const std::size_t colon = flag.find(':');
    const std::string_view name = flag.substr(0, colon);
    const std::string_view value =
        colon == std::string_view::npos ? std::string_view{} : flag.substr(colon + 1);
    if (name == "INA") {
      // A bare "INA" or "INA:" has an empty value and so leaves the place open for a later INA
      // that names a host.
      inaHost = inaHost.empty() ? value : inaHost;
      continue;
    }
    const std::size_t rank =
        static_cast<std::size_t>(std::ranges::find(kServices, name) - kServices.begin());
    if (rank == kServices.size()) {
      continue;
    }
    // Counted even when the flag has neither host nor port, since a bare IBN is enough to let the
    // INA host or the system name be used with IBN's port.
    first = std::min(first, rank);
    InternetAddress given;
    if (!value.empty() && std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) {
      given.port = value;
    } else {
      const std::size_t portColon = value.find(':');
      given.host = value.substr(0, portColon);
      given.port =
          portColon == std::string_view::npos ? std::string_view{} : value.substr(portColon + 1);
    }
    // The pair is stored whole, so a port written beside the host stays with it.
    if (withHost[rank].host.empty() && !given.host.empty()) {
      withHost[rank] = given;
    }
    port[rank] = port[rank].empty() ? given.port : port[rank];
  }
  // With no service flag, an INA host is still returned, without a port, but the system name is
  // not considered.
  if (first == kServices.size()) {
    return {inaHost, {}};
  }
  // Looks for a host from the best service down. A host found at a lower rank takes its own
  // service's port and not the first one's: "IBN:24555,ITN:host" gives host with an empty port.
  for (std::size_t rank = first; rank < kServices.size(); ++rank) {
    if (!withHost[rank].host.empty()) {
      return {withHost[rank].host, withHost[rank].port.empty() ? port[rank] : withHost[rank].port};
    }
  }
  // Both parts are needed: "localhost" fails for want of a dot, and "bad_host.org" has a dot but
  // fails on the underscore.
  const bool nameIsHost =
      systemName.find('.') != std::string_view::npos && std::ranges::all_of(systemName, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '-' || c == '.';
      });
  const std::string_view host = inaHost.empty() && nameIsHost ? systemName : inaHost;
  // Reached when no service named a host. The port is that of the best-ranked service, not the
  // first written: "ITN:23,IBN,IBN:24554" gives 24554. Without a host the port is dropped too.
  return host.empty() ? InternetAddress{} : InternetAddress{host, port[first]};
}

// Random flags, services given in every order with and without hosts and
// ports, as long as several scans: the same address as the plain rules give,
// with every unit.
TEST(FindInternetAddress, GivesWhatThePlainRulesGiveOnRandomFlags) {
  // Valid flags are mixed with near misses such as "I" and "IBNX:x.example.org". "CM,V34" adds two
  // flags at once, and the empty entry puts two commas together. The stated size must follow the
  // list: too small does not compile, and too large adds further empty entries.
  static constexpr std::array<std::string_view, 22> kFlags = {"INA",
                                                              "INA:",
                                                              "INA:ina.example.org",
                                                              "INA:other.example.org",
                                                              "IBN",
                                                              "IBN:24555",
                                                              "IBN:",
                                                              "IBN:bink.example.org",
                                                              "IBN:b2.example.org:2442",
                                                              "ITN",
                                                              "ITN:60177",
                                                              "ITN:tel.example.org:",
                                                              "IFC:ifc.example.org",
                                                              "IVM:3141",
                                                              "IP",
                                                              "IP:10.0.0.1",
                                                              "IP:4:5",
                                                              "I",
                                                              "",
                                                              "XA",
                                                              "CM,V34",
                                                              "IBNX:x.example.org"};
  static constexpr std::array<std::string_view, 3> kNames = {"Some_BBS", "sys.example.org",
                                                             "bad_host.org"};
  // The fixed seed makes the rounds repeat exactly, so a failing list comes up again on the next
  // run.
  std::mt19937 random(31);
  for (int round = 0; round < 3000; ++round) {
    std::string flags = "300";
    // Adds 0 to 11 entries. The longest entry has 23 characters, so a list runs from 3 bytes, just
    // "300", to 3 + 11 * 24 = 267. The test comes before the decrement, so a count of 0 adds
    // nothing.
    for (std::size_t count = random() % 12; count-- > 0;) {
      flags += ',';
      flags += kFlags[random() % kFlags.size()];
    }
    const std::string_view name = kNames[random() % kNames.size()];
    const InternetAddress want = PlainInternetAddress(flags, name);
    for (const ScanUnit unit : UsableScanUnits()) {
      const InternetAddress got = FindInternetAddress(flags, name, unit);
      // Stops at the first mismatch, with the flags and name printed, so that the list can be
      // copied into the table above as a row of its own.
      ASSERT_EQ(got.host, want.host)
          << flags << " / " << name << ", unit " << static_cast<int>(unit);
      ASSERT_EQ(got.port, want.port)
          << flags << " / " << name << ", unit " << static_cast<int>(unit);
    }
  }
}

// "bbs.example.org" has 15 characters, so width 18 leaves room for the colon and two digits of the
// port, and width 15 ends exactly before the colon.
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
    // The last argument is the step that a failure would report; no width in the table is
    // negative, so its value does not matter here.
    EXPECT_EQ(InternetText(c.address, c.width, 1).View(), c.text) << c.what;
  }
}

// The step 1540 is an arbitrary number that must come back unchanged as the failure's location.
TEST(InternetText, ANegativeWidthFailsAtTheGivenStep) {
  const auto failure = FailureOf([] { InternetText({"bbs.example.org", ""}, -1, 1540); });
  // Has to be an ASSERT, because the lines after it read through failure, which must hold a value
  // by then.
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->type, failure_type::kImpossibleLength);
  EXPECT_EQ(failure->location, 1540);
}

}  // namespace
}  // namespace rosta::convert
