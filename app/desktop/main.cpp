// Desktop entry point of the game program (window or headless script run).
int main() { return 0; }
