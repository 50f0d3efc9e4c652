/*
 * Turns raw memory into JSON, reads it back and draws it as ImGui widgets, with one stateless
 * detail object per kind of value. A record walks its member list, adds each member's byte offset
 * to the record's address and passes that pointer to the member's own detail, so control descends
 * from records through arrays to single values. The details take untyped pointers and cast them
 * unchecked, so a member's offset and detail must both match the real field. Reading is lenient:
 * input of the wrong kind is mostly skipped, leaving the old value in place. The mutable state
 * shared here is the pair of id counters, which advance as details are constructed.
 */
#include "engine/meta/TypeDetail.h"

#include "engine/core/Logger.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include <imgui.h>

namespace TolvekMeta
{

namespace
{

// Both counters are constant-initialised, so they are ready even when a detail is built during
// another file's static initialisation. They are plain integers, with no locking of their own.
std::int32_t sTypeIdCounter = 0;
// Since arrays count separately, an array detail and a record can carry the same number; an id is
// unique only within its own counter.
std::int32_t sArrayTypeIdCounter = 0;

// Offsets are in bytes, hence the step through char. The constness of the pointer passed in picks
// this overload for writing and the next one for reading and inspecting.
const char* At(const void* value, std::size_t offset)
{
    return static_cast<const char*>(value) + offset;
}

char* At(void* value, std::size_t offset)
{
    return static_cast<char*>(value) + offset;
}

// Any JSON number, as float. A double beyond the float range is clamped, since converting it
// directly is undefined.
bool ReadFloat(const JsonValue& json, float& out)
{
    // Integers count as numbers too, so 3 reads as 3.0f. On failure out is not touched, which lets
    // callers pass the live field and ignore the result.
    if (!json.IsNumber())
    {
        return false;
    }
    double number = json.GetDouble();
    // For example 1e39 becomes FLT_MAX and -1e39 becomes -FLT_MAX.
    if (number > static_cast<double>(FLT_MAX))
    {
        number = static_cast<double>(FLT_MAX);
    }
    else if (number < -static_cast<double>(FLT_MAX))
    {
        number = -static_cast<double>(FLT_MAX);
    }
    out = static_cast<float>(number);
    return true;
}

// The low 32 bits of a JSON integer of either sign and width; false for anything else,
// doubles included.
bool ReadLow32(const JsonValue& json, std::uint32_t& out)
{
    // Non-negative integers are taken here, so the signed branch below sees only negative ones.
    // 4294967296 needs 33 bits and comes out as 0.
    if (json.IsUint64())
    {
        out = static_cast<std::uint32_t>(json.GetUint64());
        return true;
    }
    if (json.IsInt64())
    {
        // Widening to unsigned 64 bits first keeps the two's complement pattern: -1 becomes
        // sixty-four one bits, then 0xFFFFFFFF.
        out = static_cast<std::uint32_t>(static_cast<std::uint64_t>(json.GetInt64()));
        return true;
    }
    return false;
}

// Vector component: from its key when that holds a number; a missing key reads as 0; a key
// holding anything else leaves the component as it was.
void ReadComponent(const JsonValue& object, const char* key, float& component)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd())
    {
        component = 0.0f;
        return;
    }
    // The result can be dropped because ReadFloat writes only on success.
    ReadFloat(it->value, component);
}

template <std::size_t N> void WriteFixedString(const void* value, JsonWriter& writer)
{
    const auto& text = *static_cast<const FixedString<N>*>(value);
    // Passing the stored length spares the writer a scan for the terminator.
    writer.String(text.mData, static_cast<rapidjson::SizeType>(text.mLength));
}

template <std::size_t N> void ReadFixedString(void* value, const JsonValue& json)
{
    if (!json.IsString())
    {
        return;
    }
    std::string_view text(json.GetString(), json.GetStringLength());
    // The text is cut at an embedded NUL, so "ab\0cd" is stored as "ab". This comes before the
    // length check, so only the part that is kept counts towards N.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
    {
        text = text.substr(0, nul);
    }
    // This only logs. The long text still goes to the assignment below, so what is kept of it is
    // up to FixedString's operator=.
    if (text.size() > N)
    {
        TV_ENGINE_LOG()->warn("FixedString{0} overloaded: {1}", N, text);
    }
    *static_cast<FixedString<N>*>(value) = text;
}

template <std::size_t N> bool InspectFixedString(void* value, const char* label)
{
    auto& text = *static_cast<FixedString<N>*>(value);
    // Room for N characters and the terminator, so the box never lets the user type more
    // than the member can hold.
    char buffer[N + 1];
    // The extra byte is the terminator, which ImGui needs to find the end of the text. The copy
    // relies on mLength being at most N.
    std::memcpy(buffer, text.mData, text.mLength + 1);

    bool edited = false;
    // Decided per instantiation: 32 and 64 get a single-line box, 128 and 256 one of two lines,
    // 1024 one of three.
    if constexpr (N <= 64)
    {
        edited = ImGui::InputText(label, buffer, sizeof(buffer));
    }
    else
    {
        const float lines = N >= 1024 ? 3.0f : 2.0f;
        edited = ImGui::InputTextMultiline(label, buffer, sizeof(buffer),
                                           ImVec2(0.0f, ImGui::GetFontSize() * lines));
    }
    // ImGui works on the local buffer, so the member changes only when an edit is reported.
    // Returning here means a drop is looked for only in frames without an edit.
    if (edited)
    {
        text = buffer;
        return true;
    }
    std::string dropped;
    // The drop target attaches to the last drawn item, so no other widget may be drawn between the
    // text box and this call.
    if (AcceptFileDrop(dropped))
    {
        text = dropped;
        return true;
    }
    return false;
}

} // namespace

std::int32_t NextTypeId()
{
    return sTypeIdCounter++;
}

std::int32_t NextArrayTypeId()
{
    return sArrayTypeIdCounter++;
}

// ---- records ----

void TypeDetail::Write(const void* value, JsonWriter& writer) const
{
    // The key comes before the object, so the writer must already be inside an open object when a
    // record is written.
    writer.Key(mName);
    writer.StartObject();
    for (const Member& member : mMembers)
    {
        // The explicit length comes from the member entry, so mNameLength must match mName or the
        // file gets a wrong key.
        writer.Key(member.mName, member.mNameLength);
        member.mType->Write(At(value, member.mOffset), writer);
    }
    writer.EndObject();
}

namespace
{

// Equal bytes of two texts of the same length, compared a word at a time. Each load lies
// within the length, overlapping where the length is no multiple of the word: a byte loop's
// exit costs a mispredicted branch per key, and most keys are a few words long.
bool SameBytes(const char* a, const char* b, std::uint32_t length)
{
    // Copying through memcpy allows a load from any address; dereferencing a cast pointer would
    // break the alignment and aliasing rules.
    auto word8 = [](const char* p)
    {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof(w));
        return w;
    };
    auto word4 = [](const char* p)
    {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof(w));
        return w;
    };
    if (length >= 8)
    {
        // The strict comparison leaves the last full word to the tail check. With length 13 the
        // loop compares bytes 0 to 7 and the tail bytes 5 to 12; with length 16 the loop runs once
        // and the tail takes bytes 8 to 15; with length 8 only the tail runs.
        for (std::uint32_t i = 0; i + 8 < length; i += 8)
        {
            if (word8(a + i) != word8(b + i))
            {
                return false;
            }
        }
        return word8(a + length - 8) == word8(b + length - 8);
    }
    if (length >= 4)
    {
        // Lengths 4 to 7 take two loads that may overlap: for 6, bytes 0 to 3 and bytes 2 to 5.
        return word4(a) == word4(b) && word4(a + length - 4) == word4(b + length - 4);
    }
    // At most three bytes reach this loop, and two empty texts compare equal.
    for (std::uint32_t i = 0; i < length; ++i)
    {
        if (a[i] != b[i])
        {
            return false;
        }
    }
    return true;
}

// The length test has to come first, since SameBytes reads the same number of bytes from both
// texts.
bool NameIs(const TypeDetail::Member& member, const JsonValue& key)
{
    const std::uint32_t length = key.GetStringLength();
    return length == member.mNameLength && SameBytes(key.GetString(), member.mName, length);
}

// Records with up to this many members keep their search state on the stack.
constexpr std::size_t kInlineMembers = 64;

} // namespace

// Works in two passes: the first notes where each member's value stands in the JSON, the second
// hands those values to the member details. A value that is no object, or a record without
// members, changes nothing.
void TypeDetail::Read(void* value, const JsonValue& json) const
{
    if (!json.IsObject())
    {
        return;
    }
    const std::size_t count = mMembers.size();
    if (count == 0)
    {
        return;
    }
    const JsonValue* inlineFound[kInlineMembers];
    std::unique_ptr<const JsonValue*[]> heapFound;
    const JsonValue** found = inlineFound;
    // Exactly 64 members still fit the stack array; 65 take the heap. heapFound only owns the
    // memory, while found points at whichever array is in use.
    if (count > kInlineMembers)
    {
        heapFound = std::make_unique<const JsonValue*[]>(count);
        found = heapFound.get();
    }
    // Neither array can be relied on to hold nulls before this, and a null entry is what marks a
    // member as not yet found. Only the first count entries are used.
    std::fill_n(found, count, nullptr);

    // One walk over the object finds each member's first key. A file as the writer left it
    // holds the keys in member order, so the member after the last one found is tried first
    // and the search along the list is the exception. The values are then read in member
    // order, as a look-up per member would read them.
    std::size_t next = 0;
    std::size_t left = count;
    for (const auto& entry : json.GetObject())
    {
        std::size_t index = next;
        // After the last member has matched, next equals count, so the range test must precede the
        // indexing.
        if (index >= count || !NameIs(mMembers[index], entry.name))
        {
            index = 0;
            while (index < count && !NameIs(mMembers[index], entry.name))
            {
                ++index;
            }
            if (index == count)
            {
                // An unknown key leaves next alone. With members a, b, c and keys a, q, b, c, the
                // key q costs one full search, and b and c are still matched at the first try.
                continue;
            }
        }
        next = index + 1;
        // A repeated key does not replace the earlier value, though it still moves the starting
        // point for the next key.
        if (found[index] == nullptr)
        {
            found[index] = &entry.value;
            // Once each member has a value, the remaining keys could only be repeats or unknown
            // ones, so the walk ends early.
            if (--left == 0)
            {
                break;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        if (found[i] != nullptr)
        {
            // The stored pointers lead into json itself, which therefore has to stay unmodified
            // until this loop is done.
            mMembers[i].mType->Read(At(value, mMembers[i].mOffset), *found[i]);
        }
    }
}

// A record draws no heading of its own, just its members' widgets labelled with the member names.
bool TypeDetail::Inspect(void* value, const char* /*label*/) const
{
    bool changed = false;
    for (const Member& member : mMembers)
    {
        // The compound assignment evaluates the call each time. A short-circuiting || would stop
        // drawing the remaining widgets in the frame in which one changed.
        changed |= member.mType->Inspect(At(value, member.mOffset), member.mName);
    }
    return changed;
}

// ---- int ----

TypeDetail_Int::TypeDetail_Int() : Base(NextTypeId(), "int") {}

void TypeDetail_Int::Write(const void* value, JsonWriter& writer) const
{
    writer.Int(*static_cast<const std::int32_t*>(value));
}

// Values outside the int range wrap instead of being refused: 4294967295 reads as -1. Doubles such
// as 1.0 leave the value as it was.
void TypeDetail_Int::Read(void* value, const JsonValue& json) const
{
    std::uint32_t bits = 0;
    if (ReadLow32(json, bits))
    {
        *static_cast<std::int32_t*>(value) = static_cast<std::int32_t>(bits);
    }
}

bool TypeDetail_Int::Inspect(void* value, const char* label) const
{
    // No limits are passed, so dragging is not clamped; each pixel of mouse travel moves the value
    // by 0.3.
    return ImGui::DragInt(label, static_cast<int*>(value), 0.3f);
}

// ---- unsigned ----

TypeDetail_Unsigned::TypeDetail_Unsigned() : Base(NextTypeId(), "unsigned") {}

void TypeDetail_Unsigned::Write(const void* value, JsonWriter& writer) const
{
    writer.Uint(*static_cast<const std::uint32_t*>(value));
}

// Negative input wraps in the same way as for int, the other way round: -1 reads as 4294967295.
void TypeDetail_Unsigned::Read(void* value, const JsonValue& json) const
{
    std::uint32_t bits = 0;
    if (ReadLow32(json, bits))
    {
        *static_cast<std::uint32_t*>(value) = bits;
    }
}

bool TypeDetail_Unsigned::Inspect(void* value, const char* label) const
{
    // The data type tag tells ImGui how to interpret the untyped pointer, so it must stay in step
    // with the 32-bit unsigned storage.
    return ImGui::DragScalar(label, ImGuiDataType_U32, value, 0.3f);
}

// ---- float ----

TypeDetail_Float::TypeDetail_Float() : Base(NextTypeId(), "float") {}

void TypeDetail_Float::Write(const void* value, JsonWriter& writer) const
{
    // Vector components go through the same helper, so a lone float and a component share one text
    // form.
    TolvekEngine::WriteFloat(writer, *static_cast<const float*>(value));
}

void TypeDetail_Float::Read(void* value, const JsonValue& json) const
{
    ReadFloat(json, *static_cast<float*>(value));
}

bool TypeDetail_Float::Inspect(void* value, const char* label) const
{
    // Equal limits of 0 mean no limits to ImGui. They are spelled out only to reach the format
    // argument.
    return ImGui::DragFloat(label, static_cast<float*>(value), 0.07f, 0.0f, 0.0f, "%.3f");
}

// ---- bool ----

TypeDetail_Bool::TypeDetail_Bool() : Base(NextTypeId(), "bool") {}

void TypeDetail_Bool::Write(const void* value, JsonWriter& writer) const
{
    writer.Bool(*static_cast<const bool*>(value));
}

// Unlike the other kinds, this assigns whatever the input is: only the literal true gives true,
// while 1 or "true" gives false.
void TypeDetail_Bool::Read(void* value, const JsonValue& json) const
{
    *static_cast<bool*>(value) = json.IsTrue();
}

bool TypeDetail_Bool::Inspect(void* value, const char* label) const
{
    return ImGui::Checkbox(label, static_cast<bool*>(value));
}

// ---- float vectors ----

namespace
{

// float2, float3 and float4 are written as objects of their first N components under the keys
// "x", "y", "z", "w"; the vector types keep their components contiguous from x on.
constexpr const char* kVectorKeys[] = {"x", "y", "z", "w"};
// The helpers below index onwards from the address of x, which would read padding as components if
// a vector type were larger than its floats.
static_assert(sizeof(float2) == 2 * sizeof(float) && sizeof(float3) == 3 * sizeof(float) &&
              sizeof(float4) == 4 * sizeof(float));

// count must not exceed 4, the number of entries in kVectorKeys.
void WriteVector(const float* components, int count, JsonWriter& writer)
{
    writer.StartObject();
    for (int i = 0; i < count; ++i)
    {
        writer.Key(kVectorKeys[i], 1);
        TolvekEngine::WriteFloat(writer, components[i]);
    }
    writer.EndObject();
}

bool KeyIsLetter(const JsonValue& key, char letter)
{
    return key.GetStringLength() == 1 && key.GetString()[0] == letter;
}

// For three components, {"x":1,"z":3} takes x in place, finds z where y was expected, sets y to 0
// by look-up and then looks up z as 3. An empty object zeroes all the components, while a value
// that is no object leaves them alone.
void ReadVector(float* components, int count, const JsonValue& json)
{
    if (!json.IsObject())
    {
        return;
    }
    // While the keys stand as the writer puts them ("x", "y", ... from the first on), each is
    // the first of its name and is taken where it stands; after any other key, by look-up.
    auto it = json.MemberBegin();
    bool inOrder = true;
    for (int i = 0; i < count; ++i)
    {
        if (inOrder && it != json.MemberEnd() && KeyIsLetter(it->name, kVectorKeys[i][0]))
        {
            // A value that is no number leaves the component unchanged, just as the look-up path
            // does.
            ReadFloat(it->value, components[i]);
            ++it;
            continue;
        }
        // This is never set back. After a stray key the iterator no longer tells which key is the
        // first of its name: in {"x":1,"x":5,"y":2} the second x ends the fast path and y is
        // looked up.
        inOrder = false;
        ReadComponent(json, kVectorKeys[i], components[i]);
    }
}

} // namespace

TypeDetail_Float2::TypeDetail_Float2() : Base(NextTypeId(), "float2") {}

void TypeDetail_Float2::Write(const void* value, JsonWriter& writer) const
{
    WriteVector(&static_cast<const float2*>(value)->x, 2, writer);
}

void TypeDetail_Float2::Read(void* value, const JsonValue& json) const
{
    ReadVector(&static_cast<float2*>(value)->x, 2, json);
}

bool TypeDetail_Float2::Inspect(void* value, const char* label) const
{
    return ImGui::DragFloat2(label, &static_cast<float2*>(value)->x, 0.07f, 0.0f, 0.0f, "%.3f");
}

TypeDetail_Float3::TypeDetail_Float3() : Base(NextTypeId(), "float3") {}

void TypeDetail_Float3::Write(const void* value, JsonWriter& writer) const
{
    WriteVector(&static_cast<const float3*>(value)->x, 3, writer);
}

void TypeDetail_Float3::Read(void* value, const JsonValue& json) const
{
    ReadVector(&static_cast<float3*>(value)->x, 3, json);
}

bool TypeDetail_Float3::Inspect(void* value, const char* label) const
{
    return ImGui::DragFloat3(label, &static_cast<float3*>(value)->x, 0.07f, 0.0f, 0.0f, "%.3f");
}

TypeDetail_Float4::TypeDetail_Float4() : Base(NextTypeId(), "float4") {}

void TypeDetail_Float4::Write(const void* value, JsonWriter& writer) const
{
    WriteVector(&static_cast<const float4*>(value)->x, 4, writer);
}

void TypeDetail_Float4::Read(void* value, const JsonValue& json) const
{
    ReadVector(&static_cast<float4*>(value)->x, 4, json);
}

bool TypeDetail_Float4::Inspect(void* value, const char* label) const
{
    return ImGui::DragFloat4(label, &static_cast<float4*>(value)->x, 0.07f, 0.0f, 0.0f, "%.3f");
}

// ---- fixed strings ----

#define TOLVEK_FIXED_STRING_DETAIL(N)                                                              \
    TypeDetail_FixedString##N::TypeDetail_FixedString##N()                                         \
        : Base(NextTypeId(), "fixedString" #N) {}                                                  \
    void TypeDetail_FixedString##N::Write(const void* value, JsonWriter& writer) const             \
    {                                                                                              \
        WriteFixedString<N>(value, writer);                                                        \
    }                                                                                              \
    void TypeDetail_FixedString##N::Read(void* value, const JsonValue& json) const                 \
    {                                                                                              \
        ReadFixedString<N>(value, json);                                                           \
    }                                                                                              \
    bool TypeDetail_FixedString##N::Inspect(void* value, const char* label) const                  \
    {                                                                                              \
        return InspectFixedString<N>(value, label);                                                \
    }

// Each size used here also needs its class declared in the header and a getter below; the three
// must be kept in step.
TOLVEK_FIXED_STRING_DETAIL(32)
TOLVEK_FIXED_STRING_DETAIL(64)
TOLVEK_FIXED_STRING_DETAIL(128)
TOLVEK_FIXED_STRING_DETAIL(256)
TOLVEK_FIXED_STRING_DETAIL(1024)

#undef TOLVEK_FIXED_STRING_DETAIL

// ---- option lists ----

TypeDetail_EnumString::TypeDetail_EnumString() : Base(NextTypeId(), "enumString") {}

// Only the index is saved, not the option texts, so reordering the options changes what an
// existing file selects.
void TypeDetail_EnumString::Write(const void* value, JsonWriter& writer) const
{
    const auto& options = *static_cast<const EnumString*>(value);
    writer.StartObject();
    // Subtracting 1 drops the terminator that sizeof counts, giving 13 characters.
    writer.Key("selectedIndex", sizeof("selectedIndex") - 1);
    writer.Uint(static_cast<std::uint32_t>(options.mSelectedIndex));
    writer.EndObject();
}

void TypeDetail_EnumString::Read(void* value, const JsonValue& json) const
{
    if (!json.IsObject())
    {
        return;
    }
    auto& options = *static_cast<EnumString*>(value);
    const auto it = json.FindMember("selectedIndex");
    if (it == json.MemberEnd())
    {
        // A missing key resets the selection to the first option, whereas a key that holds no
        // integer leaves the selection as it is.
        options.Select(0);
        return;
    }
    std::uint32_t index = 0;
    if (ReadLow32(it->value, index))
    {
        options.Select(index);
    }
}

bool TypeDetail_EnumString::Inspect(void* value, const char* label) const
{
    auto& options = *static_cast<EnumString*>(value);
    bool changed = false;
    const char* preview =
        options.mCount > 0
            ? options.GetString(static_cast<std::uint32_t>(options.mSelectedIndex)).c_str()
            : "";
    if (ImGui::BeginCombo(label, preview))
    {
        for (std::uint32_t i = 0; i < options.mCount; ++i)
        {
            const bool selected = static_cast<std::uint32_t>(options.mSelectedIndex) == i;
            // Two options may share a text; the index keeps their rows apart.
            ImGui::PushID(static_cast<int>(i));
            // Clicking the row that is already selected also counts as a change.
            if (ImGui::Selectable(options.mStrings[i].c_str(), selected))
            {
                options.Select(i);
                changed = true;
            }
            if (selected)
            {
                // Makes the open list start with its focus on the current option.
                ImGui::SetItemDefaultFocus();
            }
            ImGui::PopID();
        }
        // EndCombo may only be called when BeginCombo returned true, so it stays inside the
        // branch.
        ImGui::EndCombo();
    }
    return changed;
}

// ---- arrays ----

TypeDetail_StdArray::TypeDetail_StdArray(const Base* elementType, GetSizeFn getSize,
                                         GetConstElementFn getConstElement, GetElementFn getElement)
    : Base(NextArrayTypeId(), "std::array<>"), mElementType(elementType), mGetSize(getSize),
      mGetConstElement(getConstElement), mGetElement(getElement)
{
}

// Elements are written without keys, so the element detail must be one that writes a bare value; a
// record would put a key directly into the array, which is not valid JSON.
void TypeDetail_StdArray::Write(const void* value, JsonWriter& writer) const
{
    writer.StartArray();
    const std::size_t size = mGetSize(value);
    for (std::size_t i = 0; i < size; ++i)
    {
        mElementType->Write(mGetConstElement(value, i), writer);
    }
    writer.EndArray();
}

void TypeDetail_StdArray::Read(void* value, const JsonValue& json) const
{
    if (!json.IsArray())
    {
        return;
    }
    const std::size_t size = mGetSize(value);
    const std::size_t given = json.Size();
    // With 4 elements and 6 in the JSON, 4 are read; with only 2 in the JSON, elements 2 and 3
    // keep their values.
    const std::size_t count = size < given ? size : given;
    for (std::size_t i = 0; i < count; ++i)
    {
        mElementType->Read(mGetElement(value, i), json[static_cast<rapidjson::SizeType>(i)]);
    }
}

bool TypeDetail_StdArray::Inspect(void* value, const char* label) const
{
    bool changed = false;
    const std::size_t size = mGetSize(value);
    for (std::size_t i = 0; i < size; ++i)
    {
        // The index gives each element's widget its own ImGui identity: "Slot" becomes "Slot0",
        // "Slot1" and so on. The named string keeps the text alive during the call.
        const std::string elementLabel = std::string(label) + std::to_string(i);
        changed |= mElementType->Inspect(mGetElement(value, i), elementLabel.c_str());
    }
    return changed;
}

// ---- the primitive kinds, one object each, made on first use ----

#define TOLVEK_PRIMITIVE_GETTER(ValueType, ClassName)                                              \
    template <> const Base* DetailOf<ValueType>::Get()                                             \
    {                                                                                              \
        static const ClassName detail;                                                             \
        return &detail;                                                                            \
    }

// A static inside the function is built at the first call, so a getter can be used during static
// initialisation in any file. Its address then stays the same for the rest of the run, so members
// and arrays can keep the pointer.
TOLVEK_PRIMITIVE_GETTER(std::int32_t, TypeDetail_Int)
TOLVEK_PRIMITIVE_GETTER(std::uint32_t, TypeDetail_Unsigned)
TOLVEK_PRIMITIVE_GETTER(float, TypeDetail_Float)
TOLVEK_PRIMITIVE_GETTER(bool, TypeDetail_Bool)
TOLVEK_PRIMITIVE_GETTER(float2, TypeDetail_Float2)
TOLVEK_PRIMITIVE_GETTER(float3, TypeDetail_Float3)
TOLVEK_PRIMITIVE_GETTER(float4, TypeDetail_Float4)
TOLVEK_PRIMITIVE_GETTER(FixedString32, TypeDetail_FixedString32)
TOLVEK_PRIMITIVE_GETTER(FixedString64, TypeDetail_FixedString64)
TOLVEK_PRIMITIVE_GETTER(FixedString128, TypeDetail_FixedString128)
TOLVEK_PRIMITIVE_GETTER(FixedString256, TypeDetail_FixedString256)
TOLVEK_PRIMITIVE_GETTER(FixedString1024, TypeDetail_FixedString1024)
TOLVEK_PRIMITIVE_GETTER(EnumString, TypeDetail_EnumString)

#undef TOLVEK_PRIMITIVE_GETTER

// ---- file drops ----

bool AcceptFileDrop(std::string& out)
{
    bool accepted = false;
    if (ImGui::BeginDragDropTarget())
    {
        // Without extra flags ImGui returns the payload only when the mouse button is released
        // over the target, so hovering yields null.
        const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("FILE");
        // The drag sources put a std::string object into the payload; a payload of any
        // other size is not one of theirs.
        if (payload != nullptr && payload->Data != nullptr &&
            payload->DataSize == static_cast<int>(sizeof(std::string)))
        {
            const std::string& path = *static_cast<const std::string*>(payload->Data);
            // "tex\wall.png" gives "wall.png", a path without a backslash is kept whole, and one
            // ending in a backslash gives an empty text. Forward slashes do not count as
            // separators.
            const std::size_t slash = path.rfind('\\');
            out = slash == std::string::npos ? path : path.substr(slash + 1);
            accepted = true;
        }
        // Needed whenever the target was opened, even if no payload was accepted.
        ImGui::EndDragDropTarget();
    }
    return accepted;
}

} // namespace TolvekMeta
