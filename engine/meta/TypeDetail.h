#pragma once

#include "engine/core/json/Json.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"
#include "engine/core/strings/FixedString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The reflection layer: one detail object per reflected struct (a record with its ordered
// members) and one per primitive kind. Each knows how to write a value to JSON, read one back
// and draw it in the inspector. Scene and prefab files are nothing but these writes, so the
// member lists fix the file format.
namespace TolvekMeta
{

// The details write and read through the core JSON toolkit (engine/core/json/Json.h).
using TolvekEngine::JsonValue;
using TolvekEngine::JsonWriter;

// Type ids are identities only (nothing reads them); records and primitive kinds share one
// counter, the array details count on their own.
std::int32_t NextTypeId();
std::int32_t NextArrayTypeId();

class Base
{
public:
    Base(std::int32_t typeId, const char* name) : mTypeId(typeId), mName(name) {}
    virtual ~Base() = default;

    // A record writes a key and an object; every other detail writes one bare value.
    virtual void Write(const void* value, JsonWriter& writer) const = 0;
    // A JSON value of a type that does not fit leaves the value unchanged (a bool becomes
    // false). Nothing here ever asks rapidjson for a type the value does not have.
    virtual void Read(void* value, const JsonValue& json) const = 0;
    // Draws ImGui widgets for the value; true in the frame the user changed it.
    virtual bool Inspect(void* value, const char* label) const = 0;

    std::int32_t mTypeId;
    const char* mName;
};

// The record of one reflected struct.
class TypeDetail final : public Base
{
public:
    struct Member
    {
        const char* mName;
        std::size_t mOffset;
        const Base* mType;
        // The length of mName, so that matching a key compares lengths before characters.
        std::uint32_t mNameLength;
    };

    explicit TypeDetail(std::int32_t typeId) : Base(typeId, "") {}

    void Write(const void* value, JsonWriter& writer) const override;
    // Each member from the first key that names it; absent members keep their values.
    void Read(void* value, const JsonValue& json) const override;
    bool Inspect(void* value, const char* label) const override;

    // Registration order: the JSON order and the inspector order.
    std::vector<Member> mMembers;
};

#define TOLVEK_PRIMITIVE_DETAIL(ClassName)                                                         \
    class ClassName final : public Base                                                            \
    {                                                                                              \
    public:                                                                                        \
        ClassName();                                                                               \
        void Write(const void* value, JsonWriter& writer) const override;                          \
        void Read(void* value, const JsonValue& json) const override;                              \
        bool Inspect(void* value, const char* label) const override;                               \
    };

TOLVEK_PRIMITIVE_DETAIL(TypeDetail_Int)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_Unsigned)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_Float)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_Bool)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_Float2)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_Float3)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_Float4)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_FixedString32)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_FixedString64)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_FixedString128)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_FixedString256)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_FixedString1024)
TOLVEK_PRIMITIVE_DETAIL(TypeDetail_EnumString)

#undef TOLVEK_PRIMITIVE_DETAIL

// A std::array member: every element in the element kind's form.
class TypeDetail_StdArray final : public Base
{
public:
    using GetSizeFn = std::size_t (*)(const void* array);
    using GetConstElementFn = const void* (*)(const void* array, std::size_t index);
    using GetElementFn = void* (*)(void* array, std::size_t index);

    TypeDetail_StdArray(const Base* elementType, GetSizeFn getSize,
                        GetConstElementFn getConstElement, GetElementFn getElement);

    void Write(const void* value, JsonWriter& writer) const override;
    // Element i from JSON element i, for i below the smaller length; later elements keep
    // their values and extra JSON elements are ignored.
    void Read(void* value, const JsonValue& json) const override;
    bool Inspect(void* value, const char* label) const override;

    const Base* mElementType;
    GetSizeFn mGetSize;
    GetConstElementFn mGetConstElement;
    GetElementFn mGetElement;
};

// The detail of a type. Primitive kinds and records specialise Get (records in the member
// registrations); std::array of a primitive kind is handled here.
template <typename T> struct DetailOf
{
    static const Base* Get();
};

template <typename E, std::size_t N> struct DetailOf<std::array<E, N>>
{
    static const Base* Get()
    {
        static const TypeDetail_StdArray detail(
            DetailOf<E>::Get(), [](const void*) -> std::size_t { return N; },
            [](const void* array, std::size_t index) -> const void*
            { return static_cast<const E*>(array) + index; },
            [](void* array, std::size_t index) -> void* { return static_cast<E*>(array) + index; });
        return &detail;
    }
};

template <> const Base* DetailOf<std::int32_t>::Get();
template <> const Base* DetailOf<std::uint32_t>::Get();
template <> const Base* DetailOf<float>::Get();
template <> const Base* DetailOf<bool>::Get();
template <> const Base* DetailOf<float2>::Get();
template <> const Base* DetailOf<float3>::Get();
template <> const Base* DetailOf<float4>::Get();
template <> const Base* DetailOf<FixedString32>::Get();
template <> const Base* DetailOf<FixedString64>::Get();
template <> const Base* DetailOf<FixedString128>::Get();
template <> const Base* DetailOf<FixedString256>::Get();
template <> const Base* DetailOf<FixedString1024>::Get();
template <> const Base* DetailOf<EnumString>::Get();

template <typename T> const Base* GetTypeDetail()
{
    return DetailOf<T>::Get();
}

// Opens a drop target on the last drawn ImGui item. When a "FILE" payload (a std::string
// holding a path) is delivered there, out receives the part after the path's last backslash
// and the result is true.
bool AcceptFileDrop(std::string& out);

} // namespace TolvekMeta
