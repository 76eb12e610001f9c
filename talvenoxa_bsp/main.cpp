// Process entry of the instrument. The start-up sequence grows here as the subsystems land.
int main() { return 0; }
