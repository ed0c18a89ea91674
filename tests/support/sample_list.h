// A nodelist of the shape a network publishes, made by the tests themselves
// so that the tests of the features need no file outside the project: the
// benchmarks' generator's list of some thousands of entries, zones, regions,
// nets, hubs, points, private, held and down systems among them, as the
// issue of Friday, May 2, 2014 (day 122), with the CRC of the rest stated in
// its first line, CR LF line ends and the end-of-file mark. Its last net,
// 9:201, holds the nodes below, which the tests of the report change.
#pragma once

#include <string>

namespace rosta::testing {

// The net and its three nodes, as their lines stand in the list.
inline constexpr const char* kSampleNet = "9:201";
inline constexpr const char* kSampleNode368 =
    ",368,Milliways_BBS,Viby,Ada_Lind,46-8-4440554,9600,CM,XA,V34";
inline constexpr const char* kSampleNode394 =
    ",394,YbNet,Norrtelje,Bo_Ek,46-176-206882,9600,XA,V32B";
inline constexpr const char* kSampleNode408 =
    ",408,StarPower_BBS,Sollentuna,Cai_Berg,46-8-352849,9600,CM,XA,V34";

// The list's bytes; made once.
const std::string& SampleShapedList();

}  // namespace rosta::testing
