#pragma once
// The joins between subsystems in one list: every hook of a link struct and every answer of a
// link stack is filled by a named owner or declared empty with the reason why its empty answer
// is the truth. A link struct is filled whole by one function beside its owner; the program
// describes each struct it holds at the end of start-up with the function that fills it and its
// file (FilledStruct), and each link stack with the layer that answers each question
// (LinkStack). problems() then lists every hook that is empty without a declaration, filled
// against one, holding an answer its filler does not give, described twice, or left out of its
// struct's description. Tests put their stand-ins in through the same list (install_fake /
// withdraw_fake, by way of osc::test::TestHooks): a stand-in for a hook the program leaves empty
// is a problem, since the test would then answer what the program never does.
#include <array>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "runtime_utils/hook_members.h"

namespace osc {

class HookRegistry {
public:
    // What a hook holds now: the type of its target, typeid(void) while empty.
    using Probe = std::function<const std::type_info&()>;

    // An answer of a link stack: `layer` is the layer that answers it, empty when only the
    // base's placeholder does. Layers are types, so the answer is known from the installed stack.
    void add_link(const std::string& group, const std::string& name, const std::string& layer);
    void add_empty_link(const std::string& group, const std::string& name, const std::string& layer,
                        const std::string& reason);
    // A hook struct of `size` bytes of which the described members cover `described`: a
    // member left out of the description shows as a problem.
    void add_struct(const std::string& group, std::size_t size, std::size_t described);
    // A hook of a struct that one function fills whole: `filler` names the function and its
    // file ("record_links() in plugins/record/record_wiring.cpp") and is the hook's owner;
    // `given` is what that function puts in the hook (typeid(void): nothing), so an answer put
    // in from anywhere else shows. Empty `reason`: the filler must fill it.
    void add_filled(const std::string& group, const std::string& name, const std::string& filler,
                    const std::type_info& given, const std::string& reason, Probe probe, const void* where);
    // Keeps `held` alive as long as the registry (a copy described in place of the program's).
    void keep(std::shared_ptr<void> held) { kept_.push_back(std::move(held)); }

    // A test's stand-in now answers the hook at `where` (`what` names it when the hook is not
    // described here); withdraw_fake, once the hook holds its earlier answer again, gives it
    // back to its owner. Stand-ins nest.
    void install_fake(const void* where, const std::string& what);
    void withdraw_fake(const void* where);
    // The stand-ins installed and not withdrawn, by hook name.
    std::vector<std::string> fakes() const;

    // One line per hook that is not as declared; empty when every hook is.
    std::vector<std::string> problems() const;
    // Every hook with its owner or its reason, then the problems.
    void print(std::FILE* out) const;
    std::size_t size() const { return hooks_.size(); }

private:
    struct Hook {
        std::string group, name;
        Probe probe;              // null for links
        std::string owner;        // the function (or layer) that fills it; "test" for a stand-in
        std::string reason;       // declared empty
        bool declared_empty = false;
        bool duplicate = false;
        const void* where = nullptr;
        std::string filler;                  // the one function that fills the hook's struct
        const std::type_info* given = nullptr;  // what the filler puts in
    };
    struct Fake {
        const void* where;
        std::string what;
        std::string owner;  // the hook's owner before the stand-in
    };
    Hook* find(const void* where);
    struct StructSize {
        std::string group;
        std::size_t size, described;
    };
    Hook& push(const std::string& group, const std::string& name);
    std::vector<Hook> hooks_;
    std::vector<StructSize> structs_;
    std::vector<Fake> fakes_;
    std::vector<std::shared_ptr<void>> kept_;
};

// The program's registry.
HookRegistry& hook_registry();

// A type's name without its scope and template arguments ("WithAcquireXLinks").
std::string layer_name(const std::type_info& t);

// The owner of the members of a struct no function fills.
inline constexpr const char* kNoFill = "-";

// Describes the members of a link struct that one function fills whole, beside its owner
// (the way an ops table is filled beside its driver). `held` is the struct the program holds;
// `fill` is a fresh fill by that function, named `filler` with its file ("record_links() in
// plugins/record/record_wiring.cpp"), null for a seam the program leaves empty (its holder
// answers every member). Each member is named with a pointer to it: hook() for one that is
// filled, empty() for one left empty on purpose, data() for a member that is no hook. With
// `emptied` set, that member of `held` is emptied first (a table test's way of showing that
// the check catches it).
template <class S>
class FilledStruct {
public:
    FilledStruct(HookRegistry& r, std::string group, S& held, const S* fill, std::string filler,
                 const char* emptied = nullptr)
        : r_(r), group_(std::move(group)), held_(held), fill_(fill),
          filler_(fill ? std::move(filler) : std::string(kNoFill)), emptied_(emptied) {}
    ~FilledStruct() { r_.add_struct(group_, sizeof(S), described_); }
    FilledStruct(const FilledStruct&) = delete;
    FilledStruct& operator=(const FilledStruct&) = delete;

    template <class F>
    void hook(const char* name, std::function<F> S::*m) {
        add(name, [m](auto& s) -> auto& { return s.*m; }, "");
    }
    template <class F>
    void empty(const char* name, std::function<F> S::*m, const char* reason) {
        add(name, [m](auto& s) -> auto& { return s.*m; }, reason);
    }
    // An array of hooks: each slot is a hook "name[i]"; empty_slot() names a slot left empty.
    template <class F, std::size_t N>
    void hook(const char* name, std::array<std::function<F>, N> S::*m) {
        for (std::size_t i = 0; i < N; ++i) {
            const char* reason = "";
            for (const auto& e : empty_slots_)
                if (e.name == name && e.index == i)
                    reason = e.reason;
            add(std::string(name) + "[" + std::to_string(i) + "]",
                [m, i](auto& s) -> auto& { return (s.*m)[i]; }, reason);
        }
    }
    template <class F, std::size_t N>
    void empty_slot(const char* name, std::array<std::function<F>, N> S::*, std::size_t i, const char* reason) {
        // Named before the array's own row, which then declares the slot empty.
        empty_slots_.push_back({name, i, reason});
    }
    template <class T>
    void data(T S::*) { described_ += sizeof(T); }

private:
    struct EmptySlot {
        std::string name;
        std::size_t index;
        const char* reason;
    };
    template <class Get>
    void add(const std::string& name, Get get, const char* reason) {
        auto& f = get(held_);
        if (emptied_ && std::string(emptied_) == name)
            f = nullptr;
        const std::type_info& given = fill_ ? get(*fill_).target_type() : typeid(void);
        r_.add_filled(group_, name, filler_, given, reason,
                      [&f]() -> const std::type_info& { return f.target_type(); }, &f);
        described_ += sizeof f;
    }
    std::vector<EmptySlot> empty_slots_;
    HookRegistry& r_;
    std::string group_;
    S& held_;
    const S* fill_;
    std::string filler_;
    const char* emptied_;
    std::size_t described_ = 0;
};

// Describes the placeholder answers of a link stack: link() for each, with the layer of
// `Stack` that overrides it found from its type; empty() for one no layer answers on purpose.
// `file_of` gives the file that holds a layer ("core/trigger/TriggerAxisLinks.h"); a layer is
// then named with it: "WithTriggerXLinks in core/trigger/TriggerAxisLinks.h".
template <class StackT, class Base>
class LinkStack {
public:
    // The installed stack, whose members answer (named by Base::answers()).
    using Stack = StackT;
    using FileOf = std::string (*)(const std::string& layer);
    LinkStack(HookRegistry& r, std::string group, FileOf file_of = nullptr)
        : r_(r), group_(std::move(group)), file_of_(file_of) {}
    void link(const char* name, const std::type_info& answering) { r_.add_link(group_, name, layer(answering)); }
    void empty(const char* name, const std::type_info& answering, const char* reason) {
        r_.add_empty_link(group_, name, layer(answering), reason);
    }

private:
    std::string layer(const std::type_info& t) const {
        if (t == typeid(Base))
            return std::string();
        std::string name = layer_name(t);
        const std::string file = file_of_ ? file_of_(name) : std::string();
        return file.empty() ? name : name + " in " + file;
    }
    HookRegistry& r_;
    std::string group_;
    FileOf file_of_;
};

} // namespace osc

// Rows of a filled struct's description (`S` the struct, `g` its FilledStruct): OSC_FILLS and
// the rest, in runtime_utils/hook_members.h.

