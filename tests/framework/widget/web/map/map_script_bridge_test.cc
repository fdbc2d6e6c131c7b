// The map page's script commands: each format printed from a command
// record, checked against the text the page expects (written here with
// plain quotes; the page receives them as "&quot;"), the URL around it,
// the escaping of outside texts and the cut at the URL buffer's end.
#include "framework/widget/web/map/map_script_bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/web/map/map_command.h"
#include "framework/widget/web/map/map_result.h"
#include "tests/support/map_command_text.h"

namespace qel::widget {
namespace {

using testing_map::DecodeCommand;
using testing_map::Entities;
using testing_map::Wrapped;

// What an untouched command prints: -200.000000 for the coordinates, level 2, a visible marker and
// error -1. The comparison is byte for byte, so the uneven blanks and commas are part of the
// expectation and must not be tidied up.
constexpr char kZoomInitial[] =
    R"('{ "Function": { "Id": "269", "AtomicId": "0" }, "Height":"0","Width":"0",)"
    R"("MapCenter":{"lat":"-200.000000","lan": "-200.000000"},"Position":{"lat":"-200.000000",)"
    R"("lan": "-200.000000"}, "MapZoomCenter":{"cssX":"0","cssY":"0"},)"
    R"( "MapNewZoomCenter":{"cssX":"0","cssY":"0"}, "MapZoomLevel": { "level": "2"},)"
    R"( "MapType": { "type": "0"}, "MapMarker":{"lat":"-200.000000","lan": "-200.000000",)"
    R"("iconid":"0", "dragable":"0", "visible":"1", "center": "0", "popup":"",)"
    R"( "showpopup":"0", "a":"0.000000","t":"0.000000","Id":"0" , "imageurl":"" },)"
    R"( "Direction": { "from": "", "to": "","mode": "0", "stepindex": "0" ,)"
    R"( "FromLat": "-200.000000" , "FromLng": "-200.000000" , "ToLat": "-200.000000" ,)"
    R"( "ToLng": "-200.000000" , "Points": "" , "Levels": "" } , "Error": "-1", "Url": "" }')";

// "@FLAG@" and "@LIST@" are filled in by the test. The flag's id comes from a counter shared by
// the process, so it depends on how many markers were made before and cannot be written here.
constexpr char kFullState[] =
    R"('{ "Function": { "Id": "7", "AtomicId": "3"}, "Height":"540","Width":"960",)"
    R"("MapCenter":{"lat":"-200.000000","lan": "-200.000000"},"Position":{"lat":"-200.000000",)"
    R"("lan": "-200.000000"},"MapZoomLevel": { "level": "2"}, "MapType": { "type": "0"},)"
    R"( "MapMarker":{"lat":"-200.000000","lan": "-200.000000","iconid":"0", "dragable":"0",)"
    R"( "visible":"1", "center": "0", "popup":"", "showpopup":"0", "a":"0.000000",)"
    R"("t":"0.000000","Id":"0" , "imageurl":"" }, "Flag":{"lat":"-200.000000",)"
    R"("lan": "-200.000000","iconid":"0", "dragable":"0", "visible":"0", "center": "0",)"
    R"( "Id":"@FLAG@" , "imageurl":"" },  "Direction": { "from": "", "to": "","mode": "0",)"
    R"( "stepindex": "0" , "FromLat": "-200.000000" , "FromLng": "-200.000000" ,)"
    R"( "ToLat": "-200.000000" , "ToLng": "-200.000000" }, "Language": "" , "Error": "-1" ,)"
    R"(  "MapMarkerList": [@LIST@] }')";

// "Selcted" is the spelling the command really prints; correcting it here alone makes the test
// fail.
constexpr char kMarkerListNoList[] =
    R"('{ "Function": { "Id": "11" , "AtomicId": "0" , "FitBounds": "1" , "Selcted": "-1" },)"
    R"( "MapMarkerList": [] }')";

// The flags print as 0 or 1 whatever non-zero value the record holds. "@M1@" stands for the
// marker's id, which is known only when the test runs.
constexpr char kMarkerItem1[] =
    R"({"lat":"1.500000","lan": "2.250000","iconid":"4", "dragable":"1", "visible":"1",)"
    R"( "center": "0", "popup":"Hi", "showpopup":"1", "Id":"@M1@" , "imageurl":"pin.png" })";

constexpr char kMarkerItem2[] =
    R"({"lat":"-3.000000","lan": "0.000000","iconid":"0", "dragable":"0", "visible":"0",)"
    R"( "center": "1", "popup":"", "showpopup":"0", "Id":"@M2@" , "imageurl":"" })";

// Coordinates and opacity print with six decimals, weight, index and id as whole numbers, and
// points are separated by a comma and a blank.
constexpr char kPolyline[] =
    R"('{ "Function": { "Id": "298", "AtomicId": "5"}, "Options": { "strokeColor": "#ff0000",)"
    R"( "strokeOpacity": "0.500000" , "strokeWeight": "3", "zIndex": "1", "Id": "9"},)"
    R"( "PointList": [{ "lat":"1.000000","lan": "2.000000" }, { "lat":"3.000000",)"
    R"("lan": "4.000000" }] }')";

constexpr char kCircle[] =
    R"('{ "Function": { "Id": "299", "AtomicId": "0"}, "Options": { "fillColor": "#00ff00",)"
    R"( "fillOpacity": "0.250000", "radius": "120", "strokeColor": "#0000ff",)"
    R"( "strokeOpacity": "1.000000" , "strokeWeight": "2", "zIndex": "4" , "Id": "6"},)"
    R"( "Point": {"lat":"35.500000","lan": "139.750000"} }')";

// This kind is printed without most of the blanks of the other kinds, but its steps are still
// separated by a comma and a blank. The second step has null texts, which print as empty strings.
constexpr char kStepsTwo[] =
    R"('{"Function":{"Id":"1434","AtomicId":"0"},"MapMarker":{"iconid":"0"},)"
    R"("Direction":{"from":"","to":"","mode":"0","stepindex":"0","FromLat":"-200.000000",)"
    R"("FromLng":"-200.000000","ToLat":"-200.000000","ToLng":"-200.000000"},"Error":"-1",)"
    R"("DirStepList":[{"points":"abc","levels":"BB","lat":"1.000000","lan":"2.000000"},)"
    R"( {"points":"","levels":"","lat":"-1.500000","lan":"0.000000"}]}')";

// The same frame as with steps, only with empty brackets.
constexpr char kStepsNone[] =
    R"('{"Function":{"Id":"1434","AtomicId":"0"},"MapMarker":{"iconid":"0"},)"
    R"("Direction":{"from":"","to":"","mode":"0","stepindex":"0","FromLat":"-200.000000",)"
    R"("FromLng":"-200.000000","ToLat":"-200.000000","ToLng":"-200.000000"},"Error":"-1",)"
    R"("DirStepList":[]}')";

// Searches from the start again after each replacement, so the value must not contain the token,
// or the loop would never end.
std::string Replace(std::string text, const std::string& token, const std::string& value) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token)) {
    text.replace(at, token.size(), value);
  }
  return text;
}

// The URL a builder made, freed when the test is done with it.
struct Built {
  // Starts as a failure, so a result that was never filled in cannot pass for success.
  int32_t rc = -1;
  char* url = nullptr;
  uint32_t length = 0;
  // This struct owns the URL and gives it back to the global heap. A copy would free the same
  // block twice, which is why BuildKind takes it by pointer. It also runs with a null URL after a
  // failed build.
  ~Built() { GlobalFree(url); }
  // The null check is needed because a std::string must not be made from a null pointer.
  std::string text() const { return url != nullptr ? std::string(url) : std::string(); }
};

void BuildKind(const MapCommand& command, MapCommandKind kind, Built* out) {
  out->rc = MapScriptBridge::Build(&command, static_cast<uint32_t>(kind), &out->url, &out->length);
}

TEST(MapScriptBridgeTest, ZoomCommandWithInitialValuesPrintsTheUnsetFields) {
  MapCommand command;
  command.function_id = 269;
  Built built;
  BuildKind(command, MapCommandKind::kZoom, &built);
  ASSERT_EQ(built.rc, kMapOk);
  // Entities turns the plain quotes of the expected text into "&quot;", and Wrapped puts the
  // javascript call around it, so this compares the complete URL.
  EXPECT_EQ(built.text(), Wrapped(Entities(kZoomInitial)));
  // The reported length leaves out the terminating zero.
  EXPECT_EQ(built.length, std::strlen(built.url));
}

TEST(MapScriptBridgeTest, FullStateListsTheMarkersInOrderSeparatedByCommaAndSpace) {
  MapMarker first;
  first.latitude = 1.5;
  first.longitude = 2.25;
  first.icon_id = 4;
  first.draggable = 7;  // any non-zero byte prints 1
  first.visible = 1;
  // Like the 7 above, a value other than 1 that must print as 1.
  first.show_popup = 2;
  ASSERT_TRUE(first.SetPopup("Hi"));
  ASSERT_TRUE(first.SetImage("pin.png"));
  MapMarker second;
  second.latitude = -3.0;
  second.longitude = 0.0;
  second.centre = 1;
  // The nodes are linked by hand from the back, since node1 needs the address of node2. The list,
  // its nodes and the markers are all locals that must outlive the build.
  MapMarkerNode node2{&second, nullptr};
  MapMarkerNode node1{&first, &node2};
  MapMarkerList list{0, &node1, 2, 0};

  MapCommand command;
  command.function_id = 7;
  command.atomic_id = 3;
  command.height = 540;
  command.width = 960;
  command.marker_list = &list;
  Built built;
  BuildKind(command, MapCommandKind::kMapState, &built);
  ASSERT_EQ(built.rc, kMapOk);

  // The ids are read from the markers after their creation. The first item carries the first
  // node's marker, which fixes the printing order.
  std::string items = Replace(kMarkerItem1, "@M1@", std::to_string(first.id)) + ", " +
                      Replace(kMarkerItem2, "@M2@", std::to_string(second.id));
  // The command's own flag takes an id from the same counter as the markers.
  std::string expected = Replace(kFullState, "@FLAG@", std::to_string(command.flag.id));
  expected = Replace(expected, "@LIST@", items);
  EXPECT_EQ(built.text(), Wrapped(Entities(expected)));
}

TEST(MapScriptBridgeTest, ShortFormWithoutAListPrintsFitBoundsOneSelectedMinusOneAndEmptyBrackets) {
  MapCommand command;
  command.function_id = 11;
  Built built;
  BuildKind(command, MapCommandKind::kMarkerList, &built);
  ASSERT_EQ(built.rc, kMapOk);
  EXPECT_EQ(built.text(), Wrapped(Entities(kMarkerListNoList)));

  // An empty list prints its own flags and still empty brackets.
  MapMarkerList empty{1, nullptr, 0, 4};
  // The first member of the list gives FitBounds and the last one the selected entry, here 1 and
  // 4. With no list at all the selection printed was -1, so a null list and an empty one give
  // different text.
  command.marker_list = &empty;
  Built with_list;
  BuildKind(command, MapCommandKind::kMarkerList, &with_list);
  ASSERT_EQ(with_list.rc, kMapOk);
  EXPECT_NE(with_list.text().find(Entities(R"("FitBounds": "1" , "Selcted": "4" }, "MapMarkerList": [] })")),
            std::string::npos)
      << with_list.text();
}

TEST(MapScriptBridgeTest, PolylinePrintsItsOptionsAndPoints) {
  const MapPoint points[] = {{1.0, 2.0}, {3.0, 4.0}};
  MapPolyline line;
  std::strcpy(line.stroke_colour, "#ff0000");
  line.stroke_opacity = 0.5f;
  line.stroke_weight = 3;
  // The line refers to the caller's array and point_count says how far to read it, so the array
  // must live until the command is built.
  line.points = points;
  line.point_count = 2;
  line.z_index = 1;
  line.id = 9;
  MapCommand command;
  command.function_id = 298;
  command.atomic_id = 5;
  command.polyline = &line;
  Built built;
  BuildKind(command, MapCommandKind::kPolyline, &built);
  ASSERT_EQ(built.rc, kMapOk);
  EXPECT_EQ(built.text(), Wrapped(Entities(kPolyline)));
}

TEST(MapScriptBridgeTest, CirclePrintsItsOptionsAndCentre) {
  MapCircle circle;
  circle.latitude = 35.5;
  circle.longitude = 139.75;
  circle.radius = 120;
  circle.fill_opacity = 0.25f;
  std::strcpy(circle.fill_colour, "#00ff00");
  // Fill and stroke get different colours, as well as different opacities, so that swapping the
  // two would show in the text.
  std::strcpy(circle.stroke_colour, "#0000ff");
  circle.stroke_opacity = 1.0f;
  circle.stroke_weight = 2;
  circle.z_index = 4;
  circle.id = 6;
  MapCommand command;
  command.function_id = 299;
  command.circle = &circle;
  Built built;
  BuildKind(command, MapCommandKind::kCircle, &built);
  ASSERT_EQ(built.rc, kMapOk);
  EXPECT_EQ(built.text(), Wrapped(Entities(kCircle)));
}

TEST(MapScriptBridgeTest, DirectionStepsPrintEveryStepOrAnEmptyList) {
  // The first two numbers of a step match the lengths of its two texts, 3 for "abc" and 2 for
  // "BB". A step without texts has zero lengths and null pointers.
  const MapStep steps[] = {{3, 2, "abc", "BB", 1.0, 2.0}, {0, 0, nullptr, nullptr, -1.5, 0.0}};
  const MapSteps list{2, steps};
  MapCommand command;
  command.function_id = 1434;
  command.steps = &list;
  Built built;
  BuildKind(command, MapCommandKind::kDirectionSteps, &built);
  ASSERT_EQ(built.rc, kMapOk);
  EXPECT_EQ(built.text(), Wrapped(Entities(kStepsTwo)));

  // A missing step list is allowed and builds a command with no steps, whereas a missing polyline
  // or circle makes the build fail.
  command.steps = nullptr;
  Built none;
  BuildKind(command, MapCommandKind::kDirectionSteps, &none);
  ASSERT_EQ(none.rc, kMapOk);
  EXPECT_EQ(none.text(), Wrapped(Entities(kStepsNone)));
}

TEST(MapScriptBridgeTest, EveryKindStartsWithThePrefixAndItsQuoteAndEndsWithTheClose) {
  // Kinds 3 and 4 need their records, so default ones are attached to let one command serve for
  // all kinds from 0 to 5.
  const MapPolyline line;
  const MapCircle circle;
  MapCommand command;
  command.polyline = &line;
  command.circle = &circle;
  for (uint32_t kind = 0; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    Built built;
    built.rc = MapScriptBridge::Build(&command, kind, &built.url, &built.length);
    ASSERT_EQ(built.rc, kMapOk);
    const std::string url = built.text();
    EXPECT_EQ(url.rfind("javascript:jscallnativebinder('{", 0), 0u);
    // Must stop the test when it fails: the substr below starts at size minus 4, which would wrap
    // around for a shorter text.
    ASSERT_GE(url.size(), 34u);
    EXPECT_EQ(url.substr(url.size() - 4), "}');");
    EXPECT_EQ(built.length, url.size());
  }
}

TEST(MapScriptBridgeTest, BuildersWithoutTheirObjectOrKindAnswerOneAndNoUrl) {
  const MapCommand command;
  struct Case {
    const char* name;
    const MapCommand* command;
    uint32_t kind;
  };
  // Kinds 3 and 4 exist but lack their record, 6 lies past the last kind, and the last case has a
  // valid kind but no command.
  const Case cases[] = {{"polyline without a record", &command, 3},
                        {"circle without a record", &command, 4},
                        {"a kind without a builder", &command, 6},
                        {"no command", nullptr, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built built;
    // A non-null start value proves that Build clears the pointer even when it fails. If it did
    // not, the destructor of Built would hand a stack address to the heap.
    built.url = reinterpret_cast<char*>(&built);  // must be cleared
    built.rc = MapScriptBridge::Build(c.command, c.kind, &built.url, &built.length);
    EXPECT_EQ(built.rc, kMapNoCommandText);
    EXPECT_EQ(built.url, nullptr);
  }
}

// Outside texts come back whole through both layers the page unwraps, and
// none of them ends the script string or a quoted value early.
TEST(MapScriptBridgeTest, InsertedTextsSurviveBothLayersUnchanged) {
  // Covers the characters that either layer treats specially: both quotes, the backslash, "&" and
  // a ready-made entity, a percent escape, a line break, and U+2028, which JavaScript has long
  // counted as a line end. Text that already looks escaped, such as "&quot;" or "100%27", must
  // come back as written and not be decoded once too often.
  const std::vector<std::string> texts = {
      "plain", "it's", "say \"hi\"", "back\\slash", "&quot;", "100%27", "two\nlines",
      "\\'", "');alert(1);('", "\xE2\x80\xA8sep", "caf\xC3\xA9", "a&b&amp;c"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    MapCommand command;
    command.function_id = 269;
    // The same text goes into three fields at different places of the command, so a failure can be
    // traced to the field that printed it.
    command.url = text.c_str();
    command.points = text.c_str();
    ASSERT_TRUE(command.marker.SetPopup(text.c_str()));
    Built built;
    BuildKind(command, MapCommandKind::kZoom, &built);
    ASSERT_EQ(built.rc, kMapOk);
    testing_map::DecodedCommand decoded;
    // Undoes the script string and the entities in turn, so the values compared below are what the
    // page ends up with.
    ASSERT_TRUE(DecodeCommand(built.text(), &decoded)) << built.text();
    EXPECT_EQ(decoded.Value("Url"), text);
    EXPECT_EQ(decoded.Value("Points"), text);
    EXPECT_EQ(decoded.Value("popup"), text);
    // The notation around the texts is that of an empty command.
    MapCommand empty;
    empty.function_id = 269;
    Built plain;
    BuildKind(empty, MapCommandKind::kZoom, &plain);
    testing_map::DecodedCommand plain_decoded;
    ASSERT_TRUE(DecodeCommand(plain.text(), &plain_decoded));
    // A text that added or removed a quote in the notation would change this against the command
    // without texts.
    EXPECT_EQ(decoded.quotes, plain_decoded.quotes);
  }
}

TEST(MapScriptBridgeTest, ACommandLongerThanTheBufferIsCutWithItsCloseKept) {
  // Lengths around the buffer's end, each ending the kept text at another
  // place of an escape.
  for (size_t extra : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
    for (const char* unit : {"x", "'", "\\", "&"}) {
      SCOPED_TRACE(std::string(unit) + " + " + std::to_string(extra));
      // Already as long as the whole buffer before anything is escaped, so the cut always happens.
      // The growing extra length, together with units that escape to different lengths, moves the
      // cut to different places.
      std::string text(kMapCommandUrlSize + extra, unit[0]);
      MapCommand command;
      command.function_id = 270;
      command.url = text.c_str();
      Built built;
      BuildKind(command, MapCommandKind::kZoom, &built);
      ASSERT_EQ(built.rc, kMapOk);
      const std::string url = built.text();
      // Strictly less, because the terminating zero also needs its place in the buffer.
      EXPECT_LT(url.size(), kMapCommandUrlSize);
      EXPECT_EQ(built.length, url.size());
      EXPECT_EQ(url.rfind("javascript:jscallnativebinder('", 0), 0u);
      // Only the quote, bracket and semicolon of the call are kept. The cut may lose the end of
      // the notation, so unlike in an uncut command no "}" is expected before them.
      EXPECT_EQ(url.substr(url.size() - 3), "');");
      // Inside the script string no quote stands unescaped.
      EXPECT_TRUE(testing_map::ScriptStringIsClosedOnlyAtItsEnd(url)) << url.substr(url.size() - 40);
    }
  }
}

TEST(MapScriptBridgeTest, StepListsLargerThanAnyFixedBufferStillPrintEveryStep) {
  // The step list grows with its steps before the command is cut.
  std::vector<MapStep> steps(200, MapStep{4, 4, "pppp", "llll", 1.0, 1.0});
  const MapSteps list{static_cast<int32_t>(steps.size()), steps.data()};
  MapCommand command;
  // The command points to the list, and the list to the vector's storage, so the vector must not
  // grow or go before the build.
  command.steps = &list;
  Built built;
  BuildKind(command, MapCommandKind::kDirectionSteps, &built);
  ASSERT_EQ(built.rc, kMapOk);
  const std::string url = built.text();
  size_t count = 0;
  // Each step holds "pppp" once, with other text around it, so moving on by one character cannot
  // count a step twice and the total equals the number of steps.
  for (size_t at = url.find("pppp"); at != std::string::npos; at = url.find("pppp", at + 1)) ++count;
  EXPECT_EQ(count, steps.size());
}

TEST(MapMarkerTest, EachMarkerTakesTheNextIdOfTheProcessAndClearingResetsIt) {
  MapMarker a;
  MapMarker b;
  // Relies on no other marker being made in between, since all markers of the process draw from
  // one counter.
  EXPECT_EQ(b.id, a.id + 1);
  EXPECT_EQ(MapMarker::LastIssuedId(), b.id);
  MapCommand command;  // its marker and flag count too
  // The command makes its marker before its flag, so after b they take the next two ids. Making a
  // command therefore moves the counter on by two even when neither is used.
  EXPECT_EQ(command.marker.id, b.id + 1);
  EXPECT_EQ(command.flag.id, b.id + 2);
  a.latitude = 1.0;
  ASSERT_TRUE(a.SetPopup("p"));
  // Clearing drops the popup text and puts both coordinates back to the value for "not set", the
  // longitude included, which was never changed here.
  a.Clear();
  EXPECT_EQ(a.popup(), nullptr);
  EXPECT_EQ(a.latitude, kMapNoCoordinate);
  EXPECT_EQ(a.longitude, kMapNoCoordinate);
}

}  // namespace
}  // namespace qel::widget
