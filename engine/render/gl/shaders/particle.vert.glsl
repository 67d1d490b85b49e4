#version 330 core
layout(location=0) in vec4 iPosSize;
layout(location=1) in vec4 iColor;
uniform mat4 uView; uniform mat4 uProj;
out vec2 vUv; out vec4 vColor; out float vDist;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, (gl_VertexID >> 1) & 1);
    vUv = corner;
    vColor = iColor;
    vec4 centre = uView * vec4(iPosSize.xyz, 1.0);
    vDist = -centre.z;
    centre.xy += (corner - 0.5) * iPosSize.w;
    gl_Position = uProj * centre;
}
