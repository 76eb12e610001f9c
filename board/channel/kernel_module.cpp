#include "board/channel/kernel_module.h"

#include "platform/command_runner.h"
#include "platform/sys_path.h"

#include <sstream>

namespace {

struct Run {
    bool ok;
    std::string output;
};

// A command succeeds when it ran to its end with exit status 0; its standard error is kept
// with its output so that the failure texts can be told apart.
Run run(const std::vector<std::string>& argv) {
    Run r{false, {}};
    osc::CommandOptions opt;
    opt.merge_stderr = true;
    osc::CommandResult res = osc::run_argv(argv, &r.output, opt);
    r.ok = res.rc == 0 && res.exit_status == 0;
    return r;
}

bool contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

} // namespace

std::vector<std::string> split_string(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, delimiter))
        pieces.push_back(piece);
    return pieces;
}

std::string module_base_name(const std::string& module) {
    auto pieces = split_string(module, '.');
    return pieces.empty() ? std::string() : pieces.front();
}

int module_info(const std::string& directory, const std::string& module, std::string& output) {
    osc::CommandOptions opt;
    opt.merge_stderr = true;
    osc::CommandResult res = osc::run_argv({"modinfo", osc::sys_path(directory + "/" + module)}, &output, opt);
    if (res.rc != 0 || res.exit_status != 0)
        return kModuleCommandFailed;
    return directory.empty() ? kModuleNoDirectory : kModuleOk;
}

bool module_is_loaded(const std::string& module) {
    const std::string base = module_base_name(module);
    if (base.empty())
        return false;
    Run r = run({"lsmod"});
    if (!r.ok)
        return false;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == base)
            return true;
    }
    return false;
}

int module_unload(const std::string& module) {
    if (module.empty())
        return kModuleNoName;
    if (!module_is_loaded(module))
        return kModuleNotLoaded;
    Run r = run({"rmmod", module_base_name(module)});
    if (r.ok)
        return kModuleOk;
    return contains(r.output, "not currently loaded") ? kModuleNotLoaded : kModuleCommandFailed;
}

int module_load(const std::string& directory, const std::string& module, const std::string& parameters) {
    if (directory.empty())
        return kModuleNoDirectory;
    if (module.empty())
        return kModuleNoName;
    if (module_is_loaded(module))
        module_unload(module);
    std::vector<std::string> argv = {"insmod", osc::sys_path(directory + "/" + module)};
    std::istringstream params(parameters);
    for (std::string p; params >> p;)
        argv.push_back(p);
    Run r = run(argv);
    if (r.ok)
        return kModuleOk;
    return contains(r.output, "No such file or directory") ? kModuleFileMissing : kModuleCommandFailed;
}
