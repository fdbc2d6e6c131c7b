/*
 * Turns zero-terminated text from UTF-8 to UTF-16 and back, and makes and destroys heap-held
 * strings. The conversion functions all end in ConvertInto, which runs the core twice over the
 * same input: once to measure, once to fill a temporary buffer that is then copied into the output
 * string. Memory failures are logged and show up as an empty result or a null pointer.
 */
#include "framework/runtime/string/string_conv.h"

#include <cstdlib>
#include <new>

#include "framework/runtime/string/char_conv.h"
#include "framework/runtime/string/char_conv_result.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string_alloc.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Texts up to this many units convert through the stack.
constexpr uint32_t kStackUnits = 256;

// Codes without a flag map to 0, so no flags value can let them pass.
uint32_t FlagFor(int32_t code) {
  switch (code) {
    case kCharConvErrorTruncated:
      return kConvAllowTruncated;
    case kCharConvErrorInvalidSequence:
      return kConvAllowInvalidSequence;
    case kCharConvErrorOutOfRange:
      return kConvAllowOutOfRange;
    case kCharConvErrorIllegalValue:
      return kConvAllowIllegalValue;
    default:
      return 0;
  }
}

// Only the two specializations below are defined, so any other pair of unit types fails to
// compile. Both pass an input length of 0, which makes the core read up to the zero unit.
template <typename In, typename Out>
struct Direction;

template <>
struct Direction<char, char16_t> {
  static constexpr const char* kName = "Utf8ToWString";
  static int32_t Length(CharConv* context, const char* input, uint32_t* units) {
    return CharConv::Utf8ToUtf16Length(context, input, 0, nullptr, units);
  }
  static int32_t Fill(CharConv* context, const char* input, char16_t* output, uint32_t capacity,
                      uint32_t* written) {
    return CharConv::Utf8ToUtf16(context, input, 0, nullptr, output, capacity, written);
  }
};

template <>
struct Direction<char16_t, char> {
  static constexpr const char* kName = "Utf16ToString";
  static int32_t Length(CharConv* context, const char16_t* input, uint32_t* units) {
    return CharConv::Utf16ToUtf8Length(context, input, 0, nullptr, units);
  }
  static int32_t Fill(CharConv* context, const char16_t* input, char* output, uint32_t capacity,
                      uint32_t* written) {
    return CharConv::Utf16ToUtf8(context, input, 0, nullptr, output, capacity, written);
  }
};

// The length pass measures the text up to the end or the first error; an
// error the flags do not let pass empties the result. The fill pass writes
// exactly the measured units.
template <typename In, typename Out, typename Target>
[[nodiscard]] int32_t ConvertInto(const In* text, Target* output, uint32_t flags) {
  using Pass = Direction<In, Out>;
  if (output == nullptr) return -1;
  if (text == nullptr) {
    *output = Target();
    return -1;
  }
  CharConv context;
  (void)CharConv::Init(&context);
  uint32_t n = 0;
  const int32_t rc = Pass::Length(&context, text, &n);
  // With a count of 2 before an invalid sequence, flags 8 keeps those two units, while flags 0
  // sets n to 0 and empties the output.
  if (rc != kCharConvOk && (flags & FlagFor(rc)) == 0) n = 0;
  if (n == 0) {
    *output = Target();
    return 0;
  }
  Out stack[kStackUnits];
  Out* buffer = stack;
  // The terminator needs a unit too: 255 units just fill the stack buffer, and 256 take a heap
  // block of 257.
  if (n >= kStackUnits) {
    buffer = static_cast<Out*>(BufferAlloc((static_cast<size_t>(n) + 1) * sizeof(Out)));
    if (buffer == nullptr) {
      tovKernelPrintf("[ERROR]%s: no memory for %u units\n", Pass::kName, n + 1);
      *output = Target();
      return 0;
    }
  }
  // The fill pass stops where the length pass did, so its code adds nothing to the rc already
  // judged.
  uint32_t written = 0;
  (void)Pass::Fill(&context, text, buffer, n + 1, &written);
  *output = Target(buffer, written);
  if (buffer != stack) BufferFree(buffer);
  // Read from the string rather than from written, because the copy into it may fail to allocate
  // and leave it empty; the answer is then 0.
  return static_cast<int32_t>(output->Length());
}

}  // namespace

int32_t Utf8ToWString(const char* text, WString* output, uint32_t flags) {
  return ConvertInto<char, char16_t>(text, output, flags);
}

// Only the data pointer goes on, so a zero unit inside the string ends the conversion there,
// whatever its length.
int32_t StringToWString(const String& text, WString* output, uint32_t flags) {
  return Utf8ToWString(text.Data(), output, flags);
}

int32_t Utf8ToWStringNoFlags(const char* text, WString* output) {
  return Utf8ToWString(text, output, 0);
}

int32_t Utf16ToString(const char16_t* text, String* output, uint32_t flags) {
  return ConvertInto<char16_t, char>(text, output, flags);
}

int32_t WStringToString(const WString& text, String* output) {
  return Utf16ToString(text.Data(), output, 0);
}

WString* Utf8ToNewWString(const char* text, WString* output) {
  WString* target = output != nullptr ? output : NewWString();
  if (target == nullptr) return nullptr;
  if (Utf8ToWString(text, target, 0) < 0) *target = WString();
  return target;
}

// Text after the number is ignored: "2.5x" gives 2.5.
double ParseDouble(const char* text) {
  // Nothing in the program changes the C locale, so strtod reads the point.
  return text != nullptr ? std::strtod(text, nullptr) : 0.0;
}

// The object is built in place in a raw heap block, so it must be released through DeleteWString,
// not a delete expression.
WString* NewWString() {
  void* block = GlobalAlloc(sizeof(WString));
  if (block == nullptr) {
    tovKernelPrintf("[ERROR]NewWString: no memory\n");
    return nullptr;
  }
  return new (block) WString();
}

void DeleteWString(WString* text) {
  if (text == nullptr) return;
  text->~WString();
  GlobalFree(text);
}

String* NewString(const char* text) {
  void* block = GlobalAlloc(sizeof(String));
  if (block == nullptr) {
    tovKernelPrintf("[ERROR]NewString: no memory\n");
    return nullptr;
  }
  // If the copy of the text cannot be allocated, the caller still gets a valid but empty string.
  return new (block) String(text);
}

void DeleteString(String* text) {
  if (text == nullptr) return;
  // The destructor releases the character buffer, which is separate from the block that holds the
  // object.
  text->~String();
  GlobalFree(text);
}

}  // namespace qel
