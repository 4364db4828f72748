#pragma once
// Developer scene "DevRobot": the robot in its default look and dressed in
// several combinations (every catalogue piece appears on some robot), plus a
// row of buttons that play each reaction on the big robot. No menu leads
// here; open it with --start-scene DevRobot.

void RegisterDevRobotScene();
void BuildDevRobot();
