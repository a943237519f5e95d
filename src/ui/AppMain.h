/*
 * Entry point taking main's arguments and returning the exit status.
 */
#pragma once
namespace varnel::ui {
int AppMain(int argc, char** argv);
}
