#pragma once
// The remote command ":AUTO" starts an autoset (the AUTO key of the main screen starts its own,
// through the acquisition thread).
void connect_autoset();
