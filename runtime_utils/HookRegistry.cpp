#include "runtime_utils/HookRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <iterator>
#include <memory>

namespace osc {

HookRegistry& hook_registry() {
    static HookRegistry r;
    return r;
}

std::string layer_name(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && d ? d.get() : t.name();
    const std::size_t lt = name.find('<');
    if (lt != std::string::npos)
        name.resize(lt);
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

HookRegistry::Hook& HookRegistry::push(const std::string& group, const std::string& name) {
    bool dup = false;
    for (const Hook& h : hooks_)
        dup = dup || (h.group == group && h.name == name);
    hooks_.push_back(Hook{});
    Hook& h = hooks_.back();
    h.group = group;
    h.name = name;
    h.duplicate = dup;
    return h;
}

void HookRegistry::add_link(const std::string& group, const std::string& name, const std::string& layer) {
    push(group, name).owner = layer;
}

void HookRegistry::add_empty_link(const std::string& group, const std::string& name, const std::string& layer,
                                  const std::string& reason) {
    Hook& h = push(group, name);
    h.owner = layer;
    h.declared_empty = true;
    h.reason = reason;
}

void HookRegistry::add_struct(const std::string& group, std::size_t size, std::size_t described) {
    structs_.push_back(StructSize{group, size, described});
}

void HookRegistry::add_filled(const std::string& group, const std::string& name, const std::string& filler,
                              const std::type_info& given, const std::string& reason, Probe probe,
                              const void* where) {
    Hook& h = push(group, name);
    h.where = where;
    h.probe = std::move(probe);
    h.filler = filler;
    h.given = &given;
    h.owner = filler;
    h.declared_empty = !reason.empty();
    h.reason = reason;
}

HookRegistry::Hook* HookRegistry::find(const void* where) {
    if (!where)
        return nullptr;
    for (Hook& h : hooks_)
        if (h.where == where)
            return &h;
    return nullptr;
}

void HookRegistry::install_fake(const void* where, const std::string& what) {
    Hook* h = find(where);
    fakes_.push_back(Fake{where, h ? h->group + "." + h->name : what, h ? h->owner : std::string()});
    if (h)
        h->owner = "test";
}

void HookRegistry::withdraw_fake(const void* where) {
    for (auto it = fakes_.rbegin(); it != fakes_.rend(); ++it) {
        if (it->where != where)
            continue;
        if (Hook* h = find(where))
            h->owner = it->owner;
        fakes_.erase(std::next(it).base());
        return;
    }
}

std::vector<std::string> HookRegistry::fakes() const {
    std::vector<std::string> out;
    for (const Fake& f : fakes_)
        out.push_back(f.what);
    return out;
}

std::vector<std::string> HookRegistry::problems() const {
    std::vector<std::string> out;
    for (const Hook& h : hooks_) {
        const std::string id = h.group + "." + h.name;
        const bool filled = h.probe ? h.probe() != typeid(void) : !h.owner.empty();
        if (h.duplicate)
            out.push_back(id + ": described twice");
        if (!h.filler.empty()) {
            // Filled whole by one function: anything else in it came from somewhere else.
            if (!filled && !h.declared_empty)
                out.push_back(id + ": empty, with no owner and no reason");
            else if (filled && h.declared_empty && h.owner == "test")
                out.push_back(id + ": a test answers it, but the program leaves it empty (" + h.reason + ")");
            else if (filled && h.declared_empty)
                out.push_back(id + ": declared empty (" + h.reason + ") but filled" +
                              (*h.given != typeid(void) ? " by " + h.filler : std::string()));
            else if (filled && h.owner != "test" && h.probe() != *h.given)
                out.push_back(id + ": holds an answer " + h.filler + " does not give");
            continue;
        }
        // A link stack's answer: its layer, or the base's declared truth.
        if (!filled && !h.declared_empty)
            out.push_back(id + ": empty, with no owner and no reason");
        else if (filled && h.declared_empty)
            out.push_back(id + ": declared empty (" + h.reason + ") but filled by " + h.owner);
    }
    // A struct's members are hooks and a few plain fields; what the description leaves out is
    // at least a pointer's size, padding less.
    for (const StructSize& s : structs_)
        if (s.described > s.size || s.size - s.described >= sizeof(void*))
            out.push_back(s.group + ": " + std::to_string(s.size) + " bytes, of which the description covers " +
                          std::to_string(s.described));
    return out;
}

void HookRegistry::print(std::FILE* out) const {
    for (const Hook& h : hooks_) {
        if (h.declared_empty && !h.filler.empty() && h.filler != kNoFill)
            std::fprintf(out, "hook %s.%s: empty: %s (left so by %s)\n", h.group.c_str(), h.name.c_str(),
                         h.reason.c_str(), h.filler.c_str());
        else if (h.declared_empty)
            std::fprintf(out, "hook %s.%s: empty: %s\n", h.group.c_str(), h.name.c_str(), h.reason.c_str());
        else
            std::fprintf(out, "hook %s.%s: %s\n", h.group.c_str(), h.name.c_str(),
                         h.owner.empty() ? "(no owner)" : h.owner.c_str());
    }
    const std::vector<std::string> p = problems();
    for (const std::string& line : p)
        std::fprintf(out, "hook problem: %s\n", line.c_str());
    std::fprintf(out, "hook check: %zu hooks, %zu problems\n", hooks_.size(), p.size());
    std::fflush(out);
}

} // namespace osc
