#pragma once
// The AUTO key of the main screen starts an autoset (the remote command ":AUTO" reaches the
// autoset through the commands' own services, plugins/scpi/scpi_cmd/scpi_special_services.h).
void connect_autoset();
