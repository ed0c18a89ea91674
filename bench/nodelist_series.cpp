/*
 * Invents a network from a seed and renders it as two weekly nodelists, the second an edited form
 * of the first. GenerateSeries has NetworkBuilder fill a vector of Net, renders it to lines, lets
 * WeekEditor change the same vector in place and renders it again, so the first rendering has to
 * come before the edit. One Random is passed by reference through building and editing; each draw
 * shifts those after it, so adding, dropping or reordering a draw can change the output for a
 * given seed. WriteNodelist puts the finished lines on disk.
 */
#include "nodelist_series.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string_view>

#include "util/nodelist_header.h"

namespace rosta::bench {
namespace {

// splitmix64: the same numbers with every compiler and standard library,
// which the distributions of <random> do not promise.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 to n - 1.
  int Below(int n) {
    // Scales the upper 32 bits of a draw by n and keeps the whole part: with n = 100, an upper
    // half of 0x80000000 gives 50. One draw is used whatever n is, and n must be at least 1 for
    // the result to stay under it.
    return static_cast<int>(((Next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
  }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  // The top 53 bits, as many as a double holds exactly, become a fraction from 0 to just under 1,
  // so p = 0 never holds and p = 1 always does.
  bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }
  template <std::size_t N>
  std::string_view Pick(const std::string_view (&items)[N]) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
  }

 private:
  std::uint64_t state_;
};

// Word pools. The few bytes above 7F are code page 850 letters, as old
// nodelists carry them.
constexpr std::string_view kAdjectives[] = {
    "Dark",    "Blue",     "Silver",   "Golden",  "Lost",      "Hidden", "Crystal", "Electric",
    "Digital", "Midnight", "Northern", "Eastern", "Iron",      "Quiet",  "Wild",    "Red",
    "Ancient", "Flying",   "Frozen",   "Lonely",  "Magic",     "Rusty",  "Secret",  "Silent",
    "Sunny",   "Thunder",  "Twisted",  "Velvet",  "Wandering", "Cosmic", "Atomic",  "Happy"};
constexpr std::string_view kNouns[] = {
    "Dragon",  "Castle",   "Harbour",    "Station", "Tower",  "Garden", "Valley",     "Forest",
    "Bridge",  "Gate",     "Lighthouse", "Tavern",  "Mill",   "Engine", "Pixel",      "Byte",
    "Archive", "Outpost",  "Keep",       "Library", "Modem",  "Falcon", "Wizard",     "Galaxy",
    "Island",  "Mountain", "River",      "Phoenix", "Cellar", "Attic",  "Crossroads", "Junction"};
constexpr std::string_view kSuffixes[] = {"BBS",    "Online", "Board", "Point", "System",
                                          "Box",    "Net",    "Gate",  "Line",  "Club",
                                          "Mailer", "II",     "Hub",   "Zone",  "Place"};
constexpr std::string_view kDomainWords[] = {
    "starport",  "nordlys", "bitbucket", "mailbox", "oldtimer", "ironforge", "bluemoon",
    "fidopoint", "netmail", "echopoint", "binkd",   "retrobbs", "modemland", "packetbox",
    "tossers",   "zmodem",  "arcmail",   "squish",  "mailgate", "dialup"};
constexpr std::string_view kHostPrefixes[] = {"bbs.", "fido.", "mail.", "node."};
constexpr std::string_view kDomainTails[] = {".dyndns.org", ".no-ip.biz",  ".net", ".org", ".com",
                                             ".de",         ".se",         ".fi",  ".nl",  ".it",
                                             ".ru",         ".homeip.net", ".eu",  ".info"};
constexpr std::string_view kFirstNames[] = {
    "Anders",  "Bjorn",    "Christer", "Daniel",  "Erik",   "Fredrik",  "Gerd",   "Hannu",
    "Ingrid",  "Jan",      "Kees",     "Lars",    "Marco",  "Niels",    "Olav",   "Peter",
    "Roberto", "Sven",     "Tommi",    "Ulf",     "Vince",  "Wilfried", "Yuri",   "Zoltan",
    "Alice",   "Barbara",  "Carlos",   "Dieter",  "Elena",  "Frank",    "Gustav", "Helmut",
    "J\x94rg", "G\x94ran", "Bj\x94rn", "Michael", "Steven", "Thomas",   "Andrea", "Mats"};
constexpr std::string_view kLastNames[] = {
    "Andersson", "Berg",        "Carlsen",      "Dossche",      "Eriksen",   "Fischer", "Gruber",
    "Hansen",    "Ivanov",      "Jensen",       "Koivula",      "Lindqvist", "Meyer",   "Nielsen",
    "Olsen",     "Petrov",      "Quist",        "Rossi",        "Schmidt",   "Torvik",  "Ulrich",
    "Virtanen",  "Weber",       "Young",        "Zimmermann",   "Bianchi",   "Dubois",  "Garcia",
    "M\x81ller", "Schr\224der", "Hern\xa0ndez", "Kowalski",     "Novak",     "Smith",   "Brown",
    "Leeman",    "Bamberger",   "de_Vries",     "van_der_Berg", "O'Brien"};
constexpr std::string_view kModemFlags[] = {"V34",   "V42B",  "V32B", "VFC",  "V32T", "H16",
                                            "HST",   "ZYX",   "X75",  "V90C", "V90S", "V34+",
                                            "V110H", "V120H", "V32",  "V42",  "H14",  "PEP"};
constexpr std::string_view kUserFlags[] = {"ENC", "REC", "NEC", "RPK", "TWE", "NC", "SDS"};

struct Country {
  std::string_view name;
  std::string_view dial;
  std::string_view abbreviation;
  std::vector<std::string_view> cities;
};

// Zone n stands at index n - 1, and the first country of a zone gives the zone's entry its name.
// The table is static because Net keeps pointers to its countries, which must outlive the builder.
// Each country needs at least one city, since Location and the net names read the list without a
// test.
const std::vector<std::vector<Country>>& CountriesByZone() {
  static const std::vector<std::vector<Country>> zones = {
      {{"USA", "1", "US", {"Boston", "Chicago", "Denver", "Seattle", "Austin", "Phoenix", "Tampa"}},
       {"Canada", "1", "CA", {"Ottawa", "Toronto", "Calgary", "Montreal", "Halifax"}}},
      {{"Sweden", "46", "SE", {"Stockholm", "Goteborg", "Uppsala", "Vasteras", "Ostersund"}},
       {"Norway", "47", "NO", {"Bergen", "Oslo", "Trondheim", "Stavanger"}},
       {"Finland", "358", "FI", {"Turku", "Tampere", "Pori", "Helsinki", "Ylojarvi"}},
       {"Germany", "49", "DE", {"Hamburg", "Berlin", "Bochum", "Bamberg", "Willich", "M\x81nchen"}},
       {"United_Kingdom", "44", "UK", {"London", "Leeds", "Bristol", "Cheshire"}},
       {"Netherlands", "31", "NL", {"Utrecht", "Heerhugowaard", "Driebergen", "Leiden"}},
       {"Belgium", "32", "BE", {"Mortsel", "Izegem", "Gent", "Leuven"}},
       {"Italy", "39", "IT", {"Milano", "Firenze", "Torino", "Bologna"}},
       {"Russia", "7", "RU", {"Moscow", "Novosibirsk", "Samara", "Kazan"}},
       {"Czech_Republic", "420", "CZ", {"Praha", "Brno", "Ostrava"}}},
      {{"Australia", "61", "AU", {"Sydney", "Melbourne", "Perth", "Hobart"}},
       {"New_Zealand", "64", "NZ", {"Auckland", "Wellington", "Dunedin"}}},
      {{"Brazil", "55", "BR", {"Sao_Paulo", "Curitiba", "Recife"}},
       {"Argentina", "54", "AR", {"Cordoba", "Rosario", "Mendoza"}}},
      {{"South_Africa", "27", "ZA", {"Cape_Town", "Durban", "Pretoria"}}},
      {{"Taiwan", "886", "TW", {"Taipei", "Tainan"}}, {"Singapore", "65", "SG", {"Singapore"}}}};
  return zones;
}

enum class Kind { Zone, Region, Host, Hub, Node, Pvt, Hold, Down, Point };

std::string_view Keyword(Kind kind) {
  switch (kind) {
    case Kind::Zone:
      return "Zone";
    case Kind::Region:
      return "Region";
    case Kind::Host:
      return "Host";
    case Kind::Hub:
      return "Hub";
    case Kind::Node:
      return "";
    case Kind::Pvt:
      return "Pvt";
    case Kind::Hold:
      return "Hold";
    case Kind::Down:
      return "Down";
    case Kind::Point:
      return "Point";
  }
  return "";
}

struct Entry {
  Kind kind = Kind::Node;
  int number = 0;
  std::string name;
  std::string location;
  std::string sysop;
  std::string phone;
  std::string speed;
  std::string flags;  // comma-separated, possibly empty
  std::vector<Entry> points;
};

// One Zone, Region or Host line with the entries listed under it.
struct Net {
  // Points into the static table of CountriesByZone; the week's edits use it to draw fitting
  // telephones and places.
  const Country* country = nullptr;
  std::vector<std::string> comments;
  Entry head;
  std::vector<Entry> members;
};

// Besides being printed, this text is the mark by which Change tells a system without a telephone
// from a dial-up one.
constexpr std::string_view kUnpublished = "-Unpublished-";

// The parts of a braced list are evaluated from left to right, unlike the arguments of an ordinary
// call, so several draws inside one Join keep a fixed order with every compiler. Temporary strings
// among the parts live until the whole expression has ended, which keeps their views valid.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts)
    text += part;
  return text;
}

std::string Digits(Random& random, int count) {
  std::string digits;
  digits += static_cast<char>('1' + random.Below(9));
  for (int i = 1; i < count; ++i)
    digits += static_cast<char>('0' + random.Below(10));
  return digits;
}

std::string Domain(Random& random) {
  std::string domain;
  if (random.Chance(0.4))
    domain = random.Pick(kHostPrefixes);
  return Join({domain, random.Pick(kDomainWords), random.Pick(kDomainTails)});
}

std::string Sysop(Random& random) {
  return Join({random.Pick(kFirstNames), "_", random.Pick(kLastNames)});
}

std::string SystemName(Random& random) {
  // One roll picks the form and the limits are cumulative: below 20 is 20%, 20 to 44 is 25%, and
  // the long form gets the last 3%, 97 to 99.
  const int form = random.Below(100);
  if (form < 20)
    return Join({"The_", random.Pick(kAdjectives), "_", random.Pick(kNouns)});
  if (form < 45)
    return Join({random.Pick(kAdjectives), "_", random.Pick(kNouns), "_BBS"});
  if (form < 65)
    return Join({random.Pick(kNouns), "_", random.Pick(kSuffixes)});
  if (form < 75)
    return Domain(random);
  if (form < 90)
    return Join({random.Pick(kAdjectives), random.Pick(kNouns), "_", random.Pick(kSuffixes)});
  if (form < 93)
    return Join({"-=", random.Pick(kNouns), "=-"});
  if (form < 95)
    return Join({"\"", random.Pick(kNouns), "\"_", random.Pick(kSuffixes)});
  if (form < 97)
    return Join({random.Pick(kNouns), "'s_", random.Pick(kNouns)});
  // Now and then a long name, cut by the listing's name column.
  return Join({random.Pick(kAdjectives), "_", random.Pick(kAdjectives), "_", random.Pick(kNouns),
               "_", random.Pick(kSuffixes), "_", random.Pick(kSuffixes)});
}

std::string Location(Random& random, const Country& country) {
  const std::string_view city =
      country
          .cities[static_cast<std::size_t>(random.Below(static_cast<int>(country.cities.size())))];
  const int form = random.Below(100);
  if (form < 70)
    return std::string(city);
  if (form < 88)
    return Join({city, "_", country.abbreviation});
  if (form < 94)
    return std::string(country.name);
  return Join({city, "_", random.Pick(kAdjectives), "_Solutions"});
}

std::string Phone(Random& random, const Country& country) {
  // Dial code 1 has the fixed grouping 3-3-4; the other countries get an area of 1 to 3 digits and
  // a number of 5 to 8, such as 46-31-765432.
  if (country.dial == "1") {
    return Join({"1-", Digits(random, 3), "-", Digits(random, 3), "-", Digits(random, 4)});
  }
  return Join({country.dial, "-", Digits(random, random.Between(1, 3)), "-",
               Digits(random, random.Between(5, 8))});
}

std::string ModemSpeed(Random& random) {
  const int roll = random.Below(100);
  if (roll < 40)
    return "9600";
  if (roll < 65)
    return "33600";
  if (roll < 75)
    return "28800";
  if (roll < 83)
    return "14400";
  if (roll < 88)
    return "2400";
  if (roll < 93)
    return "19200";
  if (roll < 95)
    return "1200";
  return "4800";
}

void AddModemFlags(Random& random, std::vector<std::string>& flags) {
  const int count = random.Between(1, 5);
  for (int i = 0; i < count; ++i) {
    const std::string flag(random.Pick(kModemFlags));
    // A flag drawn twice is dropped and not drawn again, so a system can end up with fewer modem
    // flags than count.
    if (std::find(flags.begin(), flags.end(), flag) == flags.end())
      flags.push_back(flag);
  }
}

void AddInternetFlags(Random& random, std::vector<std::string>& flags, const std::string& sysop) {
  if (random.Chance(0.8))
    flags.push_back(random.Chance(0.06) ? "IBN:24555" : "IBN");
  if (random.Chance(0.7))
    flags.push_back(Join({"INA:", Domain(random)}));
  if (random.Chance(0.2))
    flags.push_back(random.Chance(0.15) ? "ITN:60177" : "ITN");
  if (random.Chance(0.15))
    flags.push_back("IFC");
  if (random.Chance(0.05))
    flags.push_back("IFT");
  if (random.Chance(0.03))
    flags.push_back("IVM");
  if (random.Chance(0.05)) {
    // The mailbox is the first name in lower case: "Anders_Berg" gives "anders". Only A to Z are
    // shifted by 32, which leaves the code page 850 bytes as they are and takes no account of the
    // locale.
    std::string user = sysop.substr(0, sysop.find('_'));
    std::transform(user.begin(), user.end(), user.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    flags.push_back(Join({"IEM:", user, "@", Domain(random)}));
  }
  if (random.Chance(0.1))
    flags.push_back("PING");
}

std::string Flags(Random& random, bool dialUp, const std::string& sysop) {
  std::vector<std::string> flags;
  // Drawn for every system, dial-up or not. It places the modem flags before or after CM and the
  // mail flag, so that both orders occur.
  const bool modemFirst = random.Chance(0.5);
  if (dialUp && modemFirst)
    AddModemFlags(random, flags);
  if (random.Chance(0.6))
    flags.push_back("CM");
  const int mail = random.Below(100);
  if (mail < 45)
    flags.push_back("XA");
  else if (mail < 80)
    flags.push_back("XX");
  else if (mail < 90)
    flags.push_back("XW");
  if (dialUp && !modemFirst)
    AddModemFlags(random, flags);
  if (random.Chance(0.4))
    flags.push_back("MO");
  if (random.Chance(0.05))
    flags.push_back("LO");
  if (!dialUp || random.Chance(0.4))
    AddInternetFlags(random, flags, sysop);
  if (random.Chance(0.01))
    flags.push_back("UFAX");
  if (random.Chance(0.005))
    flags.push_back("UQWK");
  if (random.Chance(0.005))
    flags.push_back("UPLK");
  if (random.Chance(0.3)) {
    flags.push_back("U");
    flags.push_back(std::string(random.Pick(kUserFlags)));
    if (random.Chance(0.3))
      flags.push_back(std::string(random.Pick(kUserFlags)));
  }
  std::string text;
  for (const std::string& flag : flags) {
    if (!text.empty())
      text += ',';
    text += flag;
  }
  return text;
}

// Fills what a system publishes about itself: dial-up or reachable over the
// internet only, which decides its telephone, speed and flags.
void Describe(Random& random, Entry& entry, const Country& country) {
  // The entry's kind must be set before this call, as it decides dialUp, and the sysop must be
  // drawn before the flags, as the IEM address is made from it.
  entry.sysop = Sysop(random);
  entry.location = Location(random, country);
  // A private system or a point is never dial-up and uses no draw here; the others are with a
  // chance of 60%.
  const bool dialUp = entry.kind != Kind::Pvt && entry.kind != Kind::Point && random.Chance(0.6);
  entry.phone = dialUp ? Phone(random, country) : std::string(kUnpublished);
  entry.speed = dialUp ? ModemSpeed(random) : (random.Chance(0.9) ? "300" : "9600");
  entry.flags = Flags(random, dialUp, entry.sysop);
}

Kind MemberKind(Random& random) {
  const int roll = random.Below(100);
  if (roll < 79)
    return Kind::Node;
  if (roll < 90)
    return Kind::Pvt;
  if (roll < 95)
    return Kind::Hold;
  return Kind::Down;
}

Entry MakeMember(Random& random, Kind kind, int number, const Country& country) {
  Entry entry;
  entry.kind = kind;
  entry.number = number;
  entry.name = kind == Kind::Hub ? Join({"Hub_", random.Pick(kNouns)}) : SystemName(random);
  if (kind == Kind::Pvt && random.Chance(0.5))
    entry.name = Domain(random);
  Describe(random, entry, country);
  return entry;
}

Entry MakePoint(Random& random, int number, const Entry& boss, const Country& country) {
  Entry point;
  point.kind = Kind::Point;
  point.number = number;
  point.name = random.Chance(0.5) ? Join({boss.name, "_Point"}) : Sysop(random);
  Describe(random, point, country);
  return point;
}

// Builds the first week's network, stopping at exactly the asked number of
// entry lines.
class NetworkBuilder {
 public:
  NetworkBuilder(Random& random, int entries) : random_(random), limit_(entries) {}

  // Moves the nets out, so a builder is good for one call. With a limit of 0 Room is false from
  // the start and the result is empty, although zoneCount is 1.
  std::vector<Net> Build() {
    const auto& zones = CountriesByZone();
    // About one zone for every 1000 entries, rounded to the nearest and held between 1 and the
    // size of the table: 4000 entries make 4 zones, 160000 make all 6.
    const int zoneCount = std::clamp((limit_ + 500) / 1000, 1, static_cast<int>(zones.size()));
    for (int zone = 1; zone <= zoneCount && Room(); ++zone) {
      // zoneEnd is a running total, not a zone's own share. For 2600 entries and 3 zones the ends
      // are 866, 1732 and 2600; the last zone takes what the division leaves over.
      const int zoneEnd = zone == zoneCount ? limit_ : limit_ / zoneCount * zone;
      BuildZone(zone, zones[static_cast<std::size_t>(zone - 1)], zoneEnd);
    }
    return std::move(nets_);
  }

 private:
  bool Room() const { return count_ < limit_; }

  // Adds the zone's own entry and a few members, then regions with their hosts until count_
  // reaches zoneEnd. Each pass adds at least the region's entry, so the loop ends. netNumbers
  // spans the whole zone, which keeps region and host numbers apart.
  void BuildZone(int zone, const std::vector<Country>& countries, int zoneEnd) {
    std::set<int> netNumbers;
    const Country& first = countries.front();
    AddNet(Kind::Zone, zone, Join({first.name, "_Zone"}), first, netNumbers);
    AddMembers(random_.Between(2, 6), first, false, zoneEnd);
    for (int region = 0; count_ < zoneEnd; ++region) {
      const Country& country =
          countries[static_cast<std::size_t>(random_.Below(static_cast<int>(countries.size())))];
      // In zone 2, region index 3 wants 23 and index 10 wants 210, which a host of region 21 may
      // already hold. AddNet returns the number really given, and the host numbers are built on
      // that one.
      const int regionNumber =
          AddNet(Kind::Region, region < 10 ? zone * 10 + region : zone * 100 + region,
                 std::string(country.name), country, netNumbers);
      AddMembers(random_.Between(0, 5), country, false, zoneEnd);
      const int hosts = random_.Between(3, 14);
      for (int host = 0; host < hosts && count_ < zoneEnd; ++host) {
        const std::string name =
            random_.Chance(0.5)
                ? Join({country.cities.front(), "_Net"})
                : Join({random_.Pick(kAdjectives), "_", random_.Pick(kNouns), "_Net"});
        AddNet(Kind::Host, regionNumber * 10 + host, name, country, netNumbers);
        AddMembers(random_.Between(4, 24), country, true, zoneEnd);
      }
    }
  }

  // Opens a new net at the end of nets_ and gives back its number, which is wanted or the next
  // free one above it. It does not test the limit, so callers must have room for one more entry.
  int AddNet(Kind kind, int wanted, std::string name, const Country& country, std::set<int>& used) {
    int number = wanted;
    while (used.count(number) != 0)
      ++number;
    used.insert(number);
    Net net;
    net.country = &country;
    if (kind != Kind::Zone)
      net.comments.push_back(";");
    if (random_.Chance(0.02)) {
      net.comments.push_back(
          ";S This segment is maintained by its coordinator; send changes there.");
      net.comments.push_back(";S Nodes without a telephone are reachable over the internet only.");
    }
    net.head.kind = kind;
    net.head.number = number;
    net.head.name = std::move(name);
    Describe(random_, net.head, country);
    // The push can move every Net to new memory, so no reference to an element of nets_ may be
    // held across a call of AddNet.
    nets_.push_back(std::move(net));
    ++count_;
    return number;
  }

  void AddMembers(int wanted, const Country& country, bool withHubs, int end) {
    Net& net = nets_.back();
    int number = random_.Between(1, 5);
    for (int i = 0; i < wanted && count_ < end; ++i) {
      // In a host's net the members at index 0, 10 and 20 have a 55% chance of being hubs; the
      // rest get their kind from MemberKind.
      const Kind kind =
          withHubs && i % 10 == 0 && random_.Chance(0.55) ? Kind::Hub : MemberKind(random_);
      net.members.push_back(MakeMember(random_, kind, number, country));
      ++count_;
      if (kind != Kind::Hub && random_.Chance(0.03))
        AddPoints(net.members.back(), country, end);
      // Steps of 1 to 40 keep the numbers unique and rising within the net.
      number += random_.Between(1, 40);
    }
  }

  void AddPoints(Entry& boss, const Country& country, int end) {
    const int points = random_.Between(1, 3);
    for (int p = 1; p <= points && count_ < end; ++p) {
      boss.points.push_back(MakePoint(random_, p, boss, country));
      ++count_;
    }
  }

  Random& random_;
  int limit_;
  int count_ = 0;
  std::vector<Net> nets_;
};

// The week's changes. Every change keeps to one net, so that an entry that
// moves keeps its address and so its listing line.
class WeekEditor {
 public:
  WeekEditor(Random& random, std::vector<Net>& nets) : random_(random), nets_(nets) {}

  // Runs each kind of change once per round, so the kinds mix. The figures count entry lines: a
  // removal takes the points along and can add more than 1, and a draw that finds no fitting entry
  // adds 0.
  WeekChanges Apply(int each) {
    WeekChanges changes;
    for (int i = 0; i < each; ++i) {
      changes.removed += Remove();
      changes.added += Add();
      changes.changed += Change();
      changes.moved += Move();
    }
    return changes;
  }

 private:
  // Holds only until the net's member vector is next changed. A null net means that nothing was
  // found.
  struct Place {
    Net* net = nullptr;
    std::size_t index = 0;
  };

  // A member drawn evenly over the whole list, or none when the list has none.
  Place Draw() {
    int total = 0;
    for (const Net& net : nets_)
      total += static_cast<int>(net.members.size());
    if (total == 0)
      return {};
    // Counts the index down net by net: with nets of 3 and 5 members, 4 becomes 1 in the second
    // net. An empty net is stepped over.
    int index = random_.Below(total);
    for (Net& net : nets_) {
      const int size = static_cast<int>(net.members.size());
      if (index < size)
        return {&net, static_cast<std::size_t>(index)};
      index -= size;
    }
    return {};
  }

  // A member that is a system of its own (not a hub), or none after a few draws.
  Place DrawSystem() {
    // The bound ends the search in a list that holds nothing but hubs, where no draw could
    // succeed.
    for (int tries = 0; tries < 64; ++tries) {
      const Place place = Draw();
      if (place.net == nullptr)
        return {};
      if (place.net->members[place.index].kind != Kind::Hub)
        return place;
    }
    return {};
  }

  int Remove() {
    const Place place = DrawSystem();
    if (place.net == nullptr)
      return 0;
    auto& members = place.net->members;
    const int removed = 1 + static_cast<int>(members[place.index].points.size());
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(place.index));
    return removed;
  }

  // A new system under a number its net does not use yet, in number order.
  int Add() {
    // The drawn member only chooses the net, so large nets grow more often and a hub will do as
    // well. It also means that used is not empty when its highest number is read.
    const Place place = Draw();
    if (place.net == nullptr)
      return 0;
    auto& members = place.net->members;
    std::set<int> used;
    for (const Entry& member : members)
      used.insert(member.number);
    // With 3, 7 and 20 in use the range is 1 to 40; a draw of 7 moves up to 8. Reaching past the
    // highest number lets the net grow at its end as well.
    int number = random_.Between(1, *used.rbegin() + 20);
    while (used.count(number) != 0)
      ++number;
    Entry entry = MakeMember(random_, MemberKind(random_), number, *place.net->country);
    // Hubs are passed over: 8 in a net of 3, Hub 10 and 14 goes between the hub and 14. When no
    // later number is found the entry goes last.
    const auto after = std::find_if(members.begin(), members.end(), [number](const Entry& member) {
      return member.kind != Kind::Hub && member.number > number;
    });
    members.insert(after, std::move(entry));
    return 1;
  }

  int Change() {
    const Place place = DrawSystem();
    if (place.net == nullptr)
      return 0;
    Entry& entry = place.net->members[place.index];
    const Country& country = *place.net->country;
    const int what = random_.Below(100);
    if (what < 20) {
      entry.phone =
          entry.phone == kUnpublished ? Phone(random_, country) : std::string(kUnpublished);
    } else if (what < 50) {
      // The telephone stands in for the dial-up property, which Entry does not store.
      entry.flags = Flags(random_, entry.phone != kUnpublished, entry.sysop);
    } else if (what < 65) {
      entry.kind =
          entry.kind == Kind::Node ? (random_.Chance(0.6) ? Kind::Down : Kind::Hold) : Kind::Node;
    } else if (what < 75) {
      entry.name = SystemName(random_);
    } else if (what < 85) {
      entry.location = Location(random_, country);
    } else if (what < 95) {
      entry.sysop = Sysop(random_);
    } else {
      entry.speed = ModemSpeed(random_);
    }
    return 1;
  }

  int Move() {
    const Place place = DrawSystem();
    if (place.net == nullptr)
      return 0;
    auto& members = place.net->members;
    if (members.size() < 2)
      return 0;
    Entry entry = std::move(members[place.index]);
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(place.index));
    // Draws a position in the shortened list and leaves out the old one. Of 5 members with index 2
    // taken out, the draw is 0 to 3; 2 and 3 become 3 and 4, so the entry cannot land where it
    // was, and 4 is the end.
    std::size_t target = static_cast<std::size_t>(random_.Below(static_cast<int>(members.size())));
    if (target >= place.index)
      ++target;
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(target), std::move(entry));
    return 1;
  }

  Random& random_;
  std::vector<Net>& nets_;
};

// A plain node has an empty keyword, so its line begins with a comma, as in ",12,Name". Without
// flags the line ends at the speed, with no trailing comma.
std::string EntryLine(const Entry& entry) {
  std::string line =
      Join({Keyword(entry.kind), ",", std::to_string(entry.number), ",", entry.name, ",",
            entry.location, ",", entry.sysop, ",", entry.phone, ",", entry.speed});
  if (!entry.flags.empty())
    line += Join({",", entry.flags});
  return line;
}

std::string DateText(int day, int year) {
  using namespace std::chrono;
  constexpr std::string_view kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
  constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
  // Counts day - 1 days on from January 1: day 355 of 2026 is Monday, December 21. Day 366 of a
  // year with 365 days runs over into January 1 of the next, year included.
  const sys_days date = sys_days{std::chrono::year{year} / January / 1} + days{day - 1};
  const year_month_day ymd{date};
  return Join({kWeekdays[weekday{date}.c_encoding()], ", ",
               kMonths[static_cast<unsigned>(ymd.month()) - 1], " ",
               std::to_string(static_cast<unsigned>(ymd.day())), ", ",
               std::to_string(static_cast<int>(ymd.year()))});
}

// The first line without its CRC, which needs the rest of the list.
void AddHeader(std::vector<std::string>& lines, int day, int year) {
  char dayText[8];
  std::snprintf(dayText, sizeof dayText, "%03d", day);
  lines.push_back(
      Join({";A FidoNet Nodelist for ", DateText(day, year), " -- Day number ", dayText}));
  constexpr std::string_view kProlog[] = {
      ";A",
      ";A  A listing of the systems of an invented network, laid out as the",
      ";A  weekly nodelist is: zones, regions, nets, hubs and their nodes.",
      ";A",
      ";A  .. Every system, operator and telephone number here is made up.",
      ";A",
      ";S",
      ";S                    +-------------------------------+",
      ";S                    |   WEEKLY EDITION OF THE LIST  |",
      ";S                    +-------------------------------+",
      ";S",
      ";S      +************************************************************+",
      ";S      *  Send corrections to the coordinator of your own net.      *",
      ";S      *  Systems that did not answer the weekly poll are Down.     *",
      ";S      +************************************************************+",
      ";S"};
  lines.insert(lines.end(), std::begin(kProlog), std::end(kProlog));
}

// Ends the first line with the CRC-16 of every line after it and its CR LF,
// as a published list's first line does, so that the program takes the list.
void StateCrc(std::vector<std::string>& lines) {
  // Has to run last: a line added or altered afterwards would no longer match the number. The list
  // must hold at least its first line, which is left out of the sum because the result is written
  // into it. The closing byte that WriteNodelist adds is not counted either.
  util::Crc16 crc;
  for (auto line = lines.begin() + 1; line != lines.end(); ++line) {
    crc.Add(*line);
    crc.Add("\r\n");
  }
  lines.front() += Join({" : ", std::to_string(crc.Value())});
}

// Takes the nets as const and draws nothing, so rendering does not disturb the numbers that the
// week's changes use. Points follow directly after the member they belong to.
std::vector<std::string> Render(const std::vector<Net>& nets, int day, int year) {
  std::vector<std::string> lines;
  AddHeader(lines, day, year);
  for (const Net& net : nets) {
    lines.insert(lines.end(), net.comments.begin(), net.comments.end());
    lines.push_back(EntryLine(net.head));
    for (const Entry& member : net.members) {
      lines.push_back(EntryLine(member));
      for (const Entry& point : member.points)
        lines.push_back(EntryLine(point));
    }
  }
  lines.push_back(";S");
  lines.push_back(";S  End of the list.");
  lines.push_back(";S");
  StateCrc(lines);
  return lines;
}

}  // namespace

Series GenerateSeries(const SeriesSettings& settings) {
  if (settings.entries < 0 || settings.changeShare < 0 || settings.changeShare > 1) {
    throw std::invalid_argument("entries must be at least 0 and the change share from 0 to 1");
  }
  Random random(settings.seed);
  std::vector<Net> nets = NetworkBuilder(random, settings.entries).Build();
  // A previous day above the newest one lies before New Year: day 358 followed by day 1 of 2026
  // belongs to 2025.
  const int previousYear =
      settings.previousDay > settings.newestDay ? settings.year - 1 : settings.year;
  Series series;
  series.previous = {settings.previousDay, Render(nets, settings.previousDay, previousYear)};
  // A quarter of the share for each kind of change: 4000 entries at 0.01 give 10 rounds. A small
  // product rounds to 0, as 50 entries at 0.01 do (0.125), and then both weeks hold the same
  // entries.
  const int each = static_cast<int>(std::lround(settings.entries * settings.changeShare / 4.0));
  series.changes = WeekEditor(random, nets).Apply(each);
  series.newest = {settings.newestDay, Render(nets, settings.newestDay, settings.year)};
  return series;
}

std::string NodelistFileName(int day) {
  char name[16];
  std::snprintf(name, sizeof name, "NODELIST.%03d", day);
  return name;
}

void WriteNodelist(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  // Binary mode writes the CR LF pairs untranslated, just as StateCrc counted them.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines)
    file << line << "\r\n";
  // 1A is the end-of-file mark of DOS text files; it stands after the last CR LF.
  file << '\x1a';
  file.close();
  if (!file)
    throw std::runtime_error("cannot write " + path.string());
}

}  // namespace rosta::bench
