#version 330 core
// The sky's triangles are directions from the eye (engine/render/Sky.cpp), coloured at their corners: put on
// the far plane, behind all the scene.
layout(location=0) in vec3 aDir;
layout(location=1) in vec4 aColor;
uniform mat4 uTurn; // the camera's projection and turn, without its place
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = (uTurn * vec4(aDir, 1.0)).xyww;
}
