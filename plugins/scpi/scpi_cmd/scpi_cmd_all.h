// Every command group of the instrument, registered in the table order the dispatcher and
// the command sweep rely on.
#pragma once

void scpi_cmd_register_all_groups();
