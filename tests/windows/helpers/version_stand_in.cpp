// An executable that carries the version resource of version_stand_in.rc and does nothing.
int main() {
    return 0;
}
