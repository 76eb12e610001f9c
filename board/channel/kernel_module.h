#pragma once
// Kernel-module commands on top of the command runner. Directories are instrument paths
// without a trailing "/"; module names are file names such as "xdma.ko" whose base name is
// the text before the first ".". The programs run from argument vectors (no shell), since
// names and parameters may come from outside (web control, the upgrade engine).
#include <string>
#include <vector>

// Result codes of the module operations.
enum ModuleResult : int {
    kModuleOk = 0,
    kModuleNoDirectory = 1,   // module_load: nothing run; module_info: still run
    kModuleFileMissing = 2,   // module_load: insmod found no such file
    kModuleNoName = 3,        // nothing run
    kModuleNotLoaded = 4,     // module_unload: nothing to unload
    kModuleCommandFailed = 5, // any other failure
};

// Pieces of text between delimiters; no piece for an empty text or after a final delimiter.
std::vector<std::string> split_string(const std::string& text, char delimiter);
std::string module_base_name(const std::string& module);
// Runs modinfo on directory/module; its output (standard error too) is appended.
int module_info(const std::string& directory, const std::string& module, std::string& output);
// True when lsmod lists the module's base name in its first column.
bool module_is_loaded(const std::string& module);
int module_unload(const std::string& module);
// Loads directory/module with the parameters (separated by blanks); a loaded module is
// unloaded first so that the new parameters apply.
int module_load(const std::string& directory, const std::string& module, const std::string& parameters);
