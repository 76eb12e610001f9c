#pragma once
// The SCPI session of web remote control: one port (type 3) shared by every web client and
// used only on the command server thread.
#include "plugins/scpi/scpi_app/scpi_port.h"

struct cJSON;

class SCPI_WEB : public SCPI_Port {
public:
    // The port; a failed initialisation is tried again at the next call.
    static SCPI_WEB& instance();
    int init() override;
    bool ready() const { return ready_; }

private:
    SCPI_WEB() = default;
    bool ready_ = false;
};

// Runs the request's "cmd" text; the reply object {"reply_type":"scpi_ret","ret_cmd",
// "ret_str" (base64 of the answer), "messageId"} or null when the command failed or wrote
// nothing.
cJSON* web_scpi_cmd(cJSON* req);
