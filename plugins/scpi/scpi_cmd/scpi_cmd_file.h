#pragma once
// The setup-block and file-transfer rows of "SPECIAL_CMD": the whole setup as a checked block
// (":CONFIG[?]"), saving and loading pictures, waveforms, setups, references and Bode tables
// under a client's file name (":FILE:SAVe", ":FILE:LOAD"), and the production check of the USB
// disks and the network link (":INTerface:TEST:RESult?").
#include <functional>
#include <string>
#include <vector>

#include "plugins/scpi/parser/scpi_types.h"
#include "runtime_utils/hook_members.h"

// What the file commands need of the storage windows: a save request (1 picture, 2 waveform,
// 3 setup) posted with its hidden saver created when missing, and whether every save posted
// has been taken by its saver and none is being written (the request cell holds one request,
// and the picture and waveform savers share one writing job). Filled whole at start-up beside
// the savers (scpi_file_program_links(), ui/10_3_inch/storage/kel_save_workers.h); empty, the
// request cell is still set and a saver that exists performs it, and no save is waited for.
struct scpi_file_links {
    std::function<void(int request)> request_save;
    std::function<bool()> saves_settled;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_file_links;
        OSC_FILLS(request_save);
        OSC_FILLS(saves_settled);
    }
};
scpi_file_links& get_scpi_file_links();

// The orderly shutdown closes the remote saves before it waits for those in flight: a later
// :FILE:SAVe fails with an execution error instead of being acknowledged and then lost.
void scpi_close_file_saves();

// Locations of the file commands.
inline constexpr int kFileFlash = 1000;
inline constexpr int kFileUdisk = 1001;
// The longest file name a client may give.
inline constexpr std::size_t kFileNameMax = 254;

// The type code of a file name: the first of ".png" 1, ".bmp" 2, ".jpg" 4, ".bsv" 64, ".csv" 32,
// ".dat" 16, ".set" 256 found in it (any case), else 67108864.
int file_type_from_name(const std::string& name);

// The reply of the interface test for the USB port paths of the disks and the link state.
std::string interface_test_text(const std::vector<std::string>& ports, bool lan_up);

int scpi_management_config(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_file_save(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_file_load(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_interface_test_result(scpi_context_t* ctx, int op, scpi_value_t* result);

// The choice lists of the two file rows.
extern const scpi_choice_t kFileSaveChoices[14];
extern const scpi_choice_t kFileLoadChoices[6];
