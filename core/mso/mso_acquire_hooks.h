#pragma once
// Connects the main iteration's hooks to the acquisition control and system. The hooks look
// the objects up at each call, so connecting before the acquisition system exists is fine:
// until then the answers are those of an absent part.
void connect_acquisition_to_mso_loop();
