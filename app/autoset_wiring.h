#pragma once
// The two ways a user starts an autoset: the AUTO key of the main screen and the remote
// command ":AUTO".
void connect_autoset();
