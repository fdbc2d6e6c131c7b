/*
 * Turns a command record into a script call in URL form and loads it through the core. Build picks
 * a builder by kind; the builder first prints any list into a growing heap writer, then passes a
 * format and its arguments to Wrap, which prints them into one fixed-size buffer between the call
 * prefix and ");". The finished buffer belongs to the caller, and Send frees it after the load.
 * Nothing here takes a lock, so the record and the lists it points to must stay unchanged until
 * the call returns.
 */
#include "framework/widget/web/map/map_script_bridge.h"

#include <cstring>
#include <iterator>

#include "framework/widget/web/map/map_command.h"
#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/map_result.h"
#include "framework/widget/web/map/map_text_writer.h"

namespace qel::widget {

namespace {

// The command texts as the map page reads them; "Selcted", "dragable" and
// "lan" are the page's own key names.
constexpr char kFullStateFormat[] =
    "'{ &quot;Function&quot;: { &quot;Id&quot;: &quot;%d&quot;,"
    " &quot;AtomicId&quot;: &quot;%d&quot;}, &quot;Height&quot;:&quot;%d&quot;,"
    "&quot;Width&quot;:&quot;%d&quot;,&quot;MapCenter&quot;:{&quot;lat&quot;:&quot;%0f&quot;,"
    "&quot;lan&quot;: &quot;%0f&quot;},&quot;Position&quot;:{&quot;lat&quot;:&quot;%0f&quot;,"
    "&quot;lan&quot;: &quot;%0f&quot;},"
    "&quot;MapZoomLevel&quot;: { &quot;level&quot;: &quot;%d&quot;},"
    " &quot;MapType&quot;: { &quot;type&quot;: &quot;%d&quot;},"
    " &quot;MapMarker&quot;:{&quot;lat&quot;:&quot;%f&quot;,&quot;lan&quot;: &quot;%f&quot;,"
    "&quot;iconid&quot;:&quot;%d&quot;, &quot;dragable&quot;:&quot;%d&quot;,"
    " &quot;visible&quot;:&quot;%d&quot;, &quot;center&quot;: &quot;%d&quot;,"
    " &quot;popup&quot;:&quot;%s&quot;, &quot;showpopup&quot;:&quot;%d&quot;,"
    " &quot;a&quot;:&quot;%0f&quot;,&quot;t&quot;:&quot;%0f&quot;,"
    "&quot;Id&quot;:&quot;%0d&quot; , &quot;imageurl&quot;:&quot;%s&quot; },"
    " &quot;Flag&quot;:{&quot;lat&quot;:&quot;%f&quot;,&quot;lan&quot;: &quot;%f&quot;,"
    "&quot;iconid&quot;:&quot;%d&quot;, &quot;dragable&quot;:&quot;%d&quot;,"
    " &quot;visible&quot;:&quot;%d&quot;, &quot;center&quot;: &quot;%d&quot;,"
    " &quot;Id&quot;:&quot;%0d&quot; , &quot;imageurl&quot;:&quot;%s&quot; },"
    "  &quot;Direction&quot;: { &quot;from&quot;: &quot;%s&quot;,"
    " &quot;to&quot;: &quot;%s&quot;,&quot;mode&quot;: &quot;%d&quot;,"
    " &quot;stepindex&quot;: &quot;%d&quot; , &quot;FromLat&quot;: &quot;%f&quot; ,"
    " &quot;FromLng&quot;: &quot;%f&quot; , &quot;ToLat&quot;: &quot;%f&quot; ,"
    " &quot;ToLng&quot;: &quot;%f&quot; }, &quot;Language&quot;: &quot;%s&quot; ,"
    " &quot;Error&quot;: &quot;-1&quot; ,  &quot;MapMarkerList&quot;: [%s] }'";

// One entry of MapMarkerList, used by both the full state and the marker list command. It has no
// outer single quotes because it is placed inside the brackets of a command that already has them.
// Unlike the single MapMarker object of the full state, it has no "a" and "t" keys.
constexpr char kMarkerItemFormat[] =
    "{&quot;lat&quot;:&quot;%f&quot;,&quot;lan&quot;: &quot;%f&quot;,"
    "&quot;iconid&quot;:&quot;%d&quot;, &quot;dragable&quot;:&quot;%d&quot;,"
    " &quot;visible&quot;:&quot;%d&quot;, &quot;center&quot;: &quot;%d&quot;,"
    " &quot;popup&quot;:&quot;%s&quot;, &quot;showpopup&quot;:&quot;%d&quot;,"
    " &quot;Id&quot;:&quot;%0d&quot; , &quot;imageurl&quot;:&quot;%s&quot; }";

// The short form of the map state: only the function, two list options and the markers. It has
// five conversions, the last one taking the whole printed list.
constexpr char kMarkerListFormat[] =
    "'{ &quot;Function&quot;: { &quot;Id&quot;: &quot;%d&quot; ,"
    " &quot;AtomicId&quot;: &quot;%d&quot; , &quot;FitBounds&quot;: &quot;%d&quot; ,"
    " &quot;Selcted&quot;: &quot;%d&quot; }, &quot;MapMarkerList&quot;: [%s] }'";

// Close to the full state but not a subset of it: this one adds the two zoom centres, the
// direction's Points and Levels and a Url, and leaves out Flag, Language and MapMarkerList. A key
// added to one format therefore needs its own argument in that format's builder, at the same
// position.
constexpr char kZoomFormat[] =
    "'{ &quot;Function&quot;: { &quot;Id&quot;: &quot;%d&quot;,"
    " &quot;AtomicId&quot;: &quot;%d&quot; }, &quot;Height&quot;:&quot;%d&quot;,"
    "&quot;Width&quot;:&quot;%d&quot;,&quot;MapCenter&quot;:{&quot;lat&quot;:&quot;%0f&quot;,"
    "&quot;lan&quot;: &quot;%0f&quot;},&quot;Position&quot;:{&quot;lat&quot;:&quot;%0f&quot;,"
    "&quot;lan&quot;: &quot;%0f&quot;},"
    " &quot;MapZoomCenter&quot;:{&quot;cssX&quot;:&quot;%d&quot;,"
    "&quot;cssY&quot;:&quot;%d&quot;},"
    " &quot;MapNewZoomCenter&quot;:{&quot;cssX&quot;:&quot;%d&quot;,"
    "&quot;cssY&quot;:&quot;%d&quot;},"
    " &quot;MapZoomLevel&quot;: { &quot;level&quot;: &quot;%d&quot;},"
    " &quot;MapType&quot;: { &quot;type&quot;: &quot;%d&quot;},"
    " &quot;MapMarker&quot;:{&quot;lat&quot;:&quot;%f&quot;,&quot;lan&quot;: &quot;%f&quot;,"
    "&quot;iconid&quot;:&quot;%d&quot;, &quot;dragable&quot;:&quot;%d&quot;,"
    " &quot;visible&quot;:&quot;%d&quot;, &quot;center&quot;: &quot;%d&quot;,"
    " &quot;popup&quot;:&quot;%s&quot;, &quot;showpopup&quot;:&quot;%d&quot;,"
    " &quot;a&quot;:&quot;%0f&quot;,&quot;t&quot;:&quot;%0f&quot;,"
    "&quot;Id&quot;:&quot;%0d&quot; , &quot;imageurl&quot;:&quot;%s&quot; },"
    " &quot;Direction&quot;: { &quot;from&quot;: &quot;%s&quot;,"
    " &quot;to&quot;: &quot;%s&quot;,&quot;mode&quot;: &quot;%d&quot;,"
    " &quot;stepindex&quot;: &quot;%d&quot; , &quot;FromLat&quot;: &quot;%f&quot; ,"
    " &quot;FromLng&quot;: &quot;%f&quot; , &quot;ToLat&quot;: &quot;%f&quot; ,"
    " &quot;ToLng&quot;: &quot;%f&quot; , &quot;Points&quot;: &quot;%s&quot; ,"
    " &quot;Levels&quot;: &quot;%s&quot; } , &quot;Error&quot;: &quot;-1&quot;,"
    " &quot;Url&quot;: &quot;%s&quot; }'";

// The eight conversions match the argument array in BuildPolyline by position. Id inside Options
// is the line's own id, while Id inside Function is the command's function id.
constexpr char kPolylineFormat[] =
    "'{ &quot;Function&quot;: { &quot;Id&quot;: &quot;%d&quot;,"
    " &quot;AtomicId&quot;: &quot;%d&quot;},"
    " &quot;Options&quot;: { &quot;strokeColor&quot;: &quot;%s&quot;,"
    " &quot;strokeOpacity&quot;: &quot;%f&quot; , &quot;strokeWeight&quot;: &quot;%d&quot;,"
    " &quot;zIndex&quot;: &quot;%d&quot;, &quot;Id&quot;: &quot;%d&quot;},"
    " &quot;PointList&quot;: [%s] }'";

// A circle has a single Point object where the polyline has a list, so its text needs no list
// printed beforehand.
constexpr char kCircleFormat[] =
    "'{ &quot;Function&quot;: { &quot;Id&quot;: &quot;%d&quot;,"
    " &quot;AtomicId&quot;: &quot;%d&quot;},"
    " &quot;Options&quot;: { &quot;fillColor&quot;: &quot;%s&quot;,"
    " &quot;fillOpacity&quot;: &quot;%f&quot;, &quot;radius&quot;: &quot;%d&quot;,"
    " &quot;strokeColor&quot;: &quot;%s&quot;, &quot;strokeOpacity&quot;: &quot;%f&quot; ,"
    " &quot;strokeWeight&quot;: &quot;%d&quot;, &quot;zIndex&quot;: &quot;%d&quot; ,"
    " &quot;Id&quot;: &quot;%d&quot;}, &quot;Point&quot;: {&quot;lat&quot;:&quot;%f&quot;,"
    "&quot;lan&quot;: &quot;%f&quot;} }'";

// MapMarker carries only the icon id here, and the steps go into the brackets of DirStepList as
// one text already printed.
constexpr char kStepsFormat[] =
    "'{&quot;Function&quot;:{&quot;Id&quot;:&quot;%d&quot;,"
    "&quot;AtomicId&quot;:&quot;%d&quot;},"
    "&quot;MapMarker&quot;:{&quot;iconid&quot;:&quot;%d&quot;},"
    "&quot;Direction&quot;:{&quot;from&quot;:&quot;%s&quot;,&quot;to&quot;:&quot;%s&quot;,"
    "&quot;mode&quot;:&quot;%d&quot;,&quot;stepindex&quot;:&quot;%d&quot;,"
    "&quot;FromLat&quot;:&quot;%f&quot;,&quot;FromLng&quot;:&quot;%f&quot;,"
    "&quot;ToLat&quot;:&quot;%f&quot;,&quot;ToLng&quot;:&quot;%f&quot;},"
    "&quot;Error&quot;:&quot;-1&quot;,&quot;DirStepList&quot;:[%s]}'";

constexpr char kStepItemFormat[] =
    "{&quot;points&quot;:&quot;%s&quot;,&quot;levels&quot;:&quot;%s&quot;,"
    "&quot;lat&quot;:&quot;%f&quot;,&quot;lan&quot;:&quot;%f&quot;}";
constexpr char kPointItemFormat[] = "{ &quot;lat&quot;:&quot;%f&quot;,&quot;lan&quot;: &quot;%f&quot; }";
// Goes before each item except the first, so a list never ends in a separator.
constexpr char kItemSeparator[] = ", ";

using Arg = MapFormatArg;

// Reduces any non-zero byte to 1, so a stored 2 goes out as 1.
int32_t YesNo(uint8_t byte) { return byte != 0 ? 1 : 0; }

// The marker list's items, or the empty text without a list.
bool PrintMarkerItems(const MapMarkerList* list, MapTextWriter* out) {
  if (list == nullptr) return true;
  const MapMarkerNode* node = list->first;
  bool first = true;
  // The walk stops at the count or at the end of the chain, whichever comes first, so a count
  // larger than the chain does no harm.
  for (int32_t i = 0; i < list->count && node != nullptr; ++i, node = node->next) {
    const MapMarker* m = node->marker;
    if (m == nullptr) continue;
    // The test uses a flag and not the index because nodes without a marker are skipped but still
    // counted. With three nodes and no marker in the first, the output is the second item, a
    // separator and the third; testing the index would put a separator in front.
    if (!first) out->Append(kItemSeparator);
    first = false;
    const Arg args[] = {Arg::Real(m->latitude),      Arg::Real(m->longitude),
                        Arg::Int(m->icon_id),        Arg::Int(YesNo(m->draggable)),
                        Arg::Int(YesNo(m->visible)), Arg::Int(YesNo(m->centre)),
                        Arg::Inserted(m->popup()),   Arg::Int(YesNo(m->show_popup)),
                        Arg::Int(m->id),             Arg::Inserted(m->image())};
    // A false result ends the whole list, and the builder then returns kMapNoCommandText without
    // creating a URL.
    if (!out->Print(kMarkerItemFormat, args, std::size(args))) return false;
  }
  return true;
}

bool PrintPointItems(const MapPolyline& polyline, MapTextWriter* out) {
  // A polyline without a point array prints nothing and still succeeds, so the command goes out
  // with an empty PointList.
  if (polyline.points == nullptr) return true;
  for (int32_t i = 0; i < polyline.point_count; ++i) {
    // No point is skipped in this loop, so the index alone tells whether an item came before.
    if (i != 0) out->Append(kItemSeparator);
    const Arg args[] = {Arg::Real(polyline.points[i].latitude),
                        Arg::Real(polyline.points[i].longitude)};
    if (!out->Print(kPointItemFormat, args, std::size(args))) return false;
  }
  return true;
}

bool PrintStepItems(const MapSteps* steps, MapTextWriter* out) {
  // Missing steps are not an error: the command is still built, with an empty DirStepList.
  if (steps == nullptr || steps->steps == nullptr) return true;
  for (int32_t i = 0; i < steps->count; ++i) {
    const MapStep& step = steps->steps[i];
    if (i != 0) out->Append(kItemSeparator);
    const Arg args[] = {Arg::Inserted(step.points), Arg::Inserted(step.levels),
                        Arg::Real(step.latitude), Arg::Real(step.longitude)};
    if (!out->Print(kStepItemFormat, args, std::size(args))) return false;
  }
  return true;
}

// A colour field of a fixed 8-byte array, read up to its terminator (or its
// end when a caller left none).
struct ColourText {
  // Seven characters and a terminator end at text[7]; eight characters without one end at text[8],
  // which is why the copy is one byte longer than the source.
  explicit ColourText(const char (&colour)[8]) {
    std::memcpy(text, colour, sizeof colour);
    text[8] = '\0';
  }
  char text[9];
};

// Prints the command text into a fresh URL buffer and wraps it.
int32_t Wrap(const char* format, const Arg* args, size_t count, char** url, uint32_t* length) {
  *url = nullptr;
  // Both outputs are cleared before anything can fail, so every failure in here leaves a null URL
  // and a length of 0. The length pointer may be null, the URL pointer may not.
  if (length != nullptr) *length = 0;
  char* buffer = static_cast<char*>(GlobalCalloc(1, kMapCommandUrlSize));
  if (buffer == nullptr) return kMapNoMemory;
  // The command text, its closing ");" and the terminator share the buffer
  // with the prefix.
  MapTextWriter text(buffer + kMapCommandTextOffset, kMapCommandUrlSize - kMapCommandTextOffset - 3);
  // The format's conversions and the argument array are matched by position, so both must change
  // together.
  if (!text.Print(format, args, count)) {
    // The buffer reaches the caller only on success, so it has to be released on this path.
    GlobalFree(buffer);
    return kMapNoCommandText;
  }
  // A text too long for the buffer is still sent. CloseCut runs before the size is read below, so
  // that the closing characters go after whatever it leaves.
  if (text.cut()) text.CloseCut();
  // Copies exactly the bytes in front of the text and no terminator, so prefix and command form
  // one string. The offset has to agree with the prefix's length, or the two would overlap or
  // leave a gap.
  std::memcpy(buffer, kMapCallPrefix, kMapCommandTextOffset);
  char* end = buffer + kMapCommandTextOffset + text.size();
  end[0] = ')';
  end[1] = ';';
  end[2] = '\0';
  *url = buffer;
  // The length covers prefix, text and ");" but not the terminator: a text of 100 characters gives
  // the offset plus 102.
  if (length != nullptr) *length = static_cast<uint32_t>(end + 2 - buffer);
  return kMapOk;
}

// A list text printed ahead of its command, on the heap.
#define QEL_MAP_LIST_OR_RETURN(writer, print)     \
  do {                                            \
    if (!(print)) return kMapNoCommandText;       \
    if ((writer).failed()) return kMapNoMemory;   \
  } while (0)

}  // namespace

int32_t MapScriptBridge::BuildMapState(const MapCommand* command, bool long_form, char** url,
                                       uint32_t* length) {
  *url = nullptr;
  // This return comes before Wrap, so it resets the URL but leaves the caller's length as it was.
  // The other builders do the same for a null command.
  if (command == nullptr) return kMapNoCommandText;
  const MapCommand& c = *command;
  MapTextWriter markers;
  // The macro returns from this function on failure. It separates two cases: a print that fails
  // gives kMapNoCommandText, and a writer that reports failure afterwards gives kMapNoMemory. The
  // list is printed before Wrap allocates the URL buffer, so there is no buffer to free here.
  QEL_MAP_LIST_OR_RETURN(markers, PrintMarkerItems(c.marker_list, &markers));
  if (!long_form) {
    // Without a marker list the short form still goes out, with fit bounds 1, selection -1 and an
    // empty list.
    const int32_t fit_bounds = c.marker_list != nullptr ? c.marker_list->fit_bounds : 1;
    const int32_t selected = c.marker_list != nullptr ? c.marker_list->selected : -1;
    // The list is already in the page's notation, so it goes in as a Fragment, while plain text
    // values elsewhere use Inserted.
    const Arg args[] = {Arg::Int(c.function_id), Arg::Int(c.atomic_id), Arg::Int(fit_bounds),
                        Arg::Int(selected), Arg::Fragment(markers.data())};
    return Wrap(kMarkerListFormat, args, std::size(args), url, length);
  }
  // Forty arguments in the order of the format's conversions. Some keys get fixed values because
  // the record is not consulted for them: "t" is 0, and both image URLs and the direction's "from"
  // and "to" are empty. The single marker's show_popup goes out as 1 only when it equals 1,
  // whereas list items accept any non-zero byte. The visible values and the flag's centre are sent
  // as stored.
  const Arg args[] = {
      Arg::Int(c.function_id),         Arg::Int(c.atomic_id),
      Arg::Int(c.height),              Arg::Int(c.width),
      Arg::Real(c.centre_latitude),    Arg::Real(c.centre_longitude),
      Arg::Real(c.position_latitude),  Arg::Real(c.position_longitude),
      Arg::Int(c.zoom_level),          Arg::Int(c.map_type),
      Arg::Real(c.marker.latitude),    Arg::Real(c.marker.longitude),
      Arg::Int(c.marker.icon_id),      Arg::Int(YesNo(c.marker.draggable)),
      Arg::Int(c.marker_visible),      Arg::Int(YesNo(c.marker.centre)),
      Arg::Inserted(c.marker.popup()), Arg::Int(c.marker.show_popup == 1 ? 1 : 0),
      Arg::Real(c.marker_a),           Arg::Real(0.0),
      Arg::Int(c.marker_id),           Arg::Inserted(""),
      Arg::Real(c.flag.latitude),      Arg::Real(c.flag.longitude),
      Arg::Int(c.flag.icon_id),        Arg::Int(YesNo(c.flag.draggable)),
      Arg::Int(c.flag.visible),        Arg::Int(c.flag.centre),
      Arg::Int(c.flag.id),             Arg::Inserted(""),
      Arg::Inserted(""),               Arg::Inserted(""),
      Arg::Int(c.direction_mode),      Arg::Int(c.step_index),
      Arg::Real(c.from_latitude),      Arg::Real(c.from_longitude),
      Arg::Real(c.to_latitude),        Arg::Real(c.to_longitude),
      Arg::Inserted(c.language()),     Arg::Fragment(markers.data())};
  return Wrap(kFullStateFormat, args, std::size(args), url, length);
}

// Prints the zoom command from the record alone, with no list, so after the null check only Wrap
// can fail. The function id also comes from the record, so one builder can serve several zoom
// functions; level and centres must be stored there before the call.
int32_t MapScriptBridge::BuildZoom(const MapCommand* command, char** url, uint32_t* length) {
  *url = nullptr;
  if (command == nullptr) return kMapNoCommandText;
  const MapCommand& c = *command;
  const Arg args[] = {
      Arg::Int(c.function_id),          Arg::Int(c.atomic_id),
      Arg::Int(c.height),               Arg::Int(c.width),
      Arg::Real(c.centre_latitude),     Arg::Real(c.centre_longitude),
      Arg::Real(c.position_latitude),   Arg::Real(c.position_longitude),
      Arg::Int(c.zoom_centre.x),        Arg::Int(c.zoom_centre.y),
      Arg::Int(c.new_zoom_centre.x),    Arg::Int(c.new_zoom_centre.y),
      Arg::Int(c.zoom_level),           Arg::Int(c.map_type),
      Arg::Real(c.marker.latitude),     Arg::Real(c.marker.longitude),
      Arg::Int(c.marker.icon_id),       Arg::Int(YesNo(c.marker.draggable)),
      Arg::Int(c.marker_visible),       Arg::Int(YesNo(c.marker.centre)),
      Arg::Inserted(c.marker.popup()),  Arg::Int(c.marker.show_popup == 1 ? 1 : 0),
      Arg::Real(c.marker_a),            Arg::Real(0.0),
      Arg::Int(c.marker_id),            Arg::Inserted(""),
      Arg::Inserted(""),                Arg::Inserted(""),
      Arg::Int(c.direction_mode),       Arg::Int(c.step_index),
      Arg::Real(c.from_latitude),       Arg::Real(c.from_longitude),
      Arg::Real(c.to_latitude),         Arg::Real(c.to_longitude),
      Arg::Inserted(c.points),          Arg::Inserted(c.levels),
      Arg::Inserted(c.url)};
  return Wrap(kZoomFormat, args, std::size(args), url, length);
}

// A record without a polyline gives kMapNoCommandText before anything is allocated; a polyline
// without points is still built.
int32_t MapScriptBridge::BuildPolyline(const MapCommand* command, char** url, uint32_t* length) {
  *url = nullptr;
  if (command == nullptr || command->polyline == nullptr) return kMapNoCommandText;
  const MapCommand& c = *command;
  const MapPolyline& line = *c.polyline;
  MapTextWriter points;
  QEL_MAP_LIST_OR_RETURN(points, PrintPointItems(line, &points));
  // The terminated copy is a local of this function so that it still exists while Wrap prints the
  // arguments.
  const ColourText stroke(line.stroke_colour);
  const Arg args[] = {Arg::Int(c.function_id),          Arg::Int(c.atomic_id),
                      Arg::Inserted(stroke.text),       Arg::Real(line.stroke_opacity),
                      Arg::Int(line.stroke_weight),     Arg::Int(line.z_index),
                      Arg::Int(line.id),                Arg::Fragment(points.data())};
  return Wrap(kPolylineFormat, args, std::size(args), url, length);
}

// Needs the record's circle, and returns kMapNoCommandText without one. Fill and stroke colours
// each get their own terminated copy, since the record's arrays may have no terminator.
int32_t MapScriptBridge::BuildCircle(const MapCommand* command, char** url, uint32_t* length) {
  *url = nullptr;
  if (command == nullptr || command->circle == nullptr) return kMapNoCommandText;
  const MapCommand& c = *command;
  const MapCircle& circle = *c.circle;
  const ColourText fill(circle.fill_colour);
  const ColourText stroke(circle.stroke_colour);
  const Arg args[] = {Arg::Int(c.function_id),         Arg::Int(c.atomic_id),
                      Arg::Inserted(fill.text),        Arg::Real(circle.fill_opacity),
                      Arg::Int(circle.radius),         Arg::Inserted(stroke.text),
                      Arg::Real(circle.stroke_opacity), Arg::Int(circle.stroke_weight),
                      Arg::Int(circle.z_index),        Arg::Int(circle.id),
                      Arg::Real(circle.latitude),      Arg::Real(circle.longitude)};
  return Wrap(kCircleFormat, args, std::size(args), url, length);
}

int32_t MapScriptBridge::BuildDirectionSteps(const MapCommand* command, char** url,
                                             uint32_t* length) {
  *url = nullptr;
  if (command == nullptr) return kMapNoCommandText;
  const MapCommand& c = *command;
  // The step list grows with its steps, so every step fits before the
  // command is cut to the URL buffer.
  MapTextWriter steps;
  QEL_MAP_LIST_OR_RETURN(steps, PrintStepItems(c.steps, &steps));
  // The direction's "from" and "to" are sent empty, so the route's ends are given only by the four
  // coordinates.
  const Arg args[] = {Arg::Int(c.function_id),    Arg::Int(c.atomic_id),
                      Arg::Int(c.marker.icon_id), Arg::Inserted(""),
                      Arg::Inserted(""),          Arg::Int(c.direction_mode),
                      Arg::Int(c.step_index),     Arg::Real(c.from_latitude),
                      Arg::Real(c.from_longitude), Arg::Real(c.to_latitude),
                      Arg::Real(c.to_longitude),  Arg::Fragment(steps.data())};
  return Wrap(kStepsFormat, args, std::size(args), url, length);
}

// Chooses the builder by kind. The kind arrives as a plain number, so it may match no enumerator;
// such a value falls past the switch and gives a null URL with kMapNoCommandText, leaving the
// length alone.
int32_t MapScriptBridge::Build(const MapCommand* command, uint32_t kind, char** url,
                               uint32_t* length) {
  switch (static_cast<MapCommandKind>(kind)) {
    case MapCommandKind::kMapState:
      // The two state kinds share one builder; true selects the full state and false the marker
      // list alone.
      return BuildMapState(command, true, url, length);
    case MapCommandKind::kMarkerList:
      return BuildMapState(command, false, url, length);
    case MapCommandKind::kZoom:
      return BuildZoom(command, url, length);
    case MapCommandKind::kPolyline:
      return BuildPolyline(command, url, length);
    case MapCommandKind::kCircle:
      return BuildCircle(command, url, length);
    case MapCommandKind::kDirectionSteps:
      return BuildDirectionSteps(command, url, length);
  }
  *url = nullptr;
  return kMapNoCommandText;
}

// The page itself takes the same route as commands do, through the core's LoadPage, but its URL is
// a constant and needs no freeing.
int32_t MapScriptBridge::LoadMapPage() { return core_->LoadPage(kMapPageUrl); }

// Builds, loads and frees in one call. The result is that of the load, so a build failure shows
// only in the log line and in what loading the empty text returns.
int32_t MapScriptBridge::Send(const MapCommand* command, uint32_t kind) {
  char* url = nullptr;
  uint32_t length = 0;
  const int32_t rc = Build(command, kind, &url, &length);
  if (rc != kMapOk) MapLog("cannot build a map command", rc);
  // A failed build leaves the URL null, and the empty text stands in for it so that LoadPage still
  // gets a valid string.
  const int32_t load = core_->LoadPage(url != nullptr ? url : "");
  // The buffer goes away as soon as LoadPage has returned, so nothing behind that call may keep
  // the pointer.
  GlobalFree(url);
  return load;
}

}  // namespace qel::widget
