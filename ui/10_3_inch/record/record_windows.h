#pragma once
// Joins the record window to the launcher's record application.
void connect_record_windows();
