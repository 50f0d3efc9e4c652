#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// A text of at most N characters held inside the value that owns it, so that component and
// script records can be copied between lists and prefab stores without touching the heap.
// A longer text is cut to its first N characters without a word; the JSON reader is the one
// that reports the cut, because only there does it mean lost data from a file.
template <std::size_t N> struct FixedString
{
    static constexpr std::size_t kCapacity = N;

    char mData[N + 1];
    std::size_t mLength;

    FixedString() : mData{}, mLength(0) {}
    FixedString(const char* text)
    {
        Assign(text != nullptr ? std::string_view(text) : std::string_view());
    }
    FixedString(std::string_view text) { Assign(text); }
    FixedString(const std::string& text) { Assign(std::string_view(text)); }

    // Only the used characters and the terminator are copied; the bytes behind the
    // terminator are not part of the value.
    FixedString(const FixedString& other) : mLength(other.mLength)
    {
        std::memcpy(mData, other.mData, mLength + 1);
    }

    FixedString& operator=(const FixedString& other)
    {
        if (this != &other)
        {
            mLength = other.mLength;
            std::memcpy(mData, other.mData, mLength + 1);
        }
        return *this;
    }

    FixedString& operator=(const char* text)
    {
        Assign(text != nullptr ? std::string_view(text) : std::string_view());
        return *this;
    }
    FixedString& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    FixedString& operator=(const std::string& text)
    {
        Assign(std::string_view(text));
        return *this;
    }

    // Stores the text up to its first NUL, cut to N characters.
    void Assign(std::string_view text)
    {
        const std::size_t nul = text.find('\0');
        if (nul != std::string_view::npos)
            text = text.substr(0, nul);
        mLength = text.size() < N ? text.size() : N;
        if (mLength > 0)
            std::memcpy(mData, text.data(), mLength);
        mData[mLength] = '\0';
    }

    const char* c_str() const { return mData; }
    const char* data() const { return mData; }
    std::size_t size() const { return mLength; }
    std::size_t length() const { return mLength; }
    bool empty() const { return mLength == 0; }
    static constexpr std::size_t capacity() { return N; }

    std::string_view View() const { return std::string_view(mData, mLength); }
    std::string ToString() const { return std::string(mData, mLength); }
    operator std::string_view() const { return View(); }

    friend bool operator==(const FixedString& a, const FixedString& b)
    {
        return a.View() == b.View();
    }
    friend bool operator==(const FixedString& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const FixedString& a, const char* b)
    {
        return a.View() == std::string_view(b != nullptr ? b : "");
    }
};

using FixedString32 = FixedString<32>;
using FixedString64 = FixedString<64>;
using FixedString128 = FixedString<128>;
using FixedString256 = FixedString<256>;
using FixedString1024 = FixedString<1024>;
