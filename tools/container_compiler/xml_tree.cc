/*
 * Builds an element tree from expat's callbacks. `XmlTree::Parse` hands a ParseState to the
 * callbacks, which attach each new element to the innermost open one. The tree moves into `root_`
 * only after a parse without errors, so a failed parse leaves the earlier tree in place.
 */
#include "tools/container_compiler/xml_tree.h"

#include <expat.h>

namespace tools {

const std::string* XmlElement::Find(const std::string& attribute) const {
  for (const auto& [name, value] : attributes) {
    if (name == attribute) return &value;
  }
  return nullptr;
}

namespace {

// `root` owns the whole tree; `open` holds plain pointers to the elements not yet closed,
// innermost last.
struct ParseState {
  XML_Parser parser = nullptr;
  std::unique_ptr<XmlElement> root;
  std::vector<XmlElement*> open;
  std::string error;
};

// Keeps the first message only, as expat may still make some callbacks after it is told to stop.
void Stop(ParseState* state, const std::string& why) {
  if (state->error.empty()) {
    state->error = "line " + std::to_string(XML_GetCurrentLineNumber(state->parser)) + ": " + why;
  }
  XML_StopParser(state->parser, XML_FALSE);
}

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* state = static_cast<ParseState*>(user);
  auto element = std::make_unique<XmlElement>();
  element->name = name;
  element->line = static_cast<int>(XML_GetCurrentLineNumber(state->parser));
  // Expat passes names and values in turn, ended by a null.
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    element->attributes.emplace_back(attributes[i], attributes[i + 1]);
  }
  // Taken before the move. The pointer stays good when `children` grows, since the element itself
  // does not move.
  XmlElement* raw = element.get();
  if (state->open.empty()) {
    state->root = std::move(element);
  } else {
    state->open.back()->children.push_back(std::move(element));
  }
  state->open.push_back(raw);
}

void XMLCALL OnEnd(void* user, const XML_Char* name) {
  static_cast<ParseState*>(user)->open.pop_back();
}

void XMLCALL OnText(void* user, const XML_Char* text, int length) {
  auto* state = static_cast<ParseState*>(user);
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      Stop(state, "text content is not allowed; values go into attributes");
      return;
    }
  }
}

}  // namespace

bool XmlTree::Parse(const std::string& text, std::string* error) {
  ParseState state;
  state.parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(state.parser, &state);
  XML_SetElementHandler(state.parser, &OnStart, &OnEnd);
  XML_SetCharacterDataHandler(state.parser, &OnText);
  const XML_Status status =
      XML_Parse(state.parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
  // After `Stop`, expat reports a mere abort; the message already stored says more and is kept.
  if (status != XML_STATUS_OK && state.error.empty()) {
    state.error = "line " + std::to_string(XML_GetCurrentLineNumber(state.parser)) + ": " +
                  XML_ErrorString(XML_GetErrorCode(state.parser));
  }
  XML_ParserFree(state.parser);
  if (!state.error.empty()) {
    if (error != nullptr) *error = state.error;
    return false;
  }
  root_ = std::move(state.root);
  return true;
}

}  // namespace tools
