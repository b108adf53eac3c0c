// The implemented standard controls register here.
void RegisterControlClasses() {}
