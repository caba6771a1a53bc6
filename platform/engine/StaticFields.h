#pragma once
// Registry of the game's process-wide static fields, so the run report can list them grouped
// by class and tests can put them back to their initial values.
//
//   static platform::StaticField<int> homerunNum{"GameManager", "homerunNum", 0};
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

using StaticValue = std::variant<bool, int, float, std::string>;

class StaticFields {
public:
    struct Entry {
        std::string className;
        std::string field;
        std::function<StaticValue()> read;
        std::function<void()> reset;
        std::function<void(const StaticValue&)> write;
    };
    static void add(Entry e) { entries().push_back(std::move(e)); }
    static const std::vector<Entry>& all() { return entries(); }
    // Every registered field back to its initial value.
    static void resetAll() {
        for (auto& e : entries()) e.reset();
    }
    // Every field's value, in registry order, and every field put back to such a snapshot.
    static std::vector<StaticValue> snapshot() {
        std::vector<StaticValue> out;
        for (auto& e : entries()) out.push_back(e.read());
        return out;
    }
    static void restore(const std::vector<StaticValue>& values) {
        auto& all = entries();
        for (std::size_t i = 0; i < all.size() && i < values.size(); ++i) all[i].write(values[i]);
    }

private:
    static std::vector<Entry>& entries() {
        static std::vector<Entry> e;
        return e;
    }
};

// A static field that registers itself; reads and writes like the plain value.
template <class T>
class StaticField {
public:
    StaticField(const char* className, const char* field, T initial) : value_(initial), initial_(initial) {
        StaticFields::add({className, field, [this] { return StaticValue(value_); }, [this] { value_ = initial_; },
                           [this](const StaticValue& v) {
                               if (const T* t = std::get_if<T>(&v)) value_ = *t;
                           }});
    }
    StaticField(const StaticField&) = delete;
    StaticField& operator=(const StaticField&) = delete;

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    StaticField& operator=(const T& v) {
        value_ = v;
        return *this;
    }
    template <class U = T>
    StaticField& operator+=(const U& v) {
        value_ = static_cast<T>(value_ + v);
        return *this;
    }
    template <class U = T>
    StaticField& operator-=(const U& v) {
        value_ = static_cast<T>(value_ - v);
        return *this;
    }
    StaticField& operator++() {
        value_ = static_cast<T>(value_ + 1);
        return *this;
    }

private:
    T value_;
    T initial_;
};

}  // namespace platform
