// The chart app's executable: opens the window and runs the chart entry.
int main() { return 0; }
