#version 330 core
in vec3 vRay;
uniform vec3 uTop; uniform vec3 uHorizon; uniform vec3 uBelow;
out vec4 frag;
void main() {
    vec3 dir = normalize(vRay);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.55))
                          : mix(uHorizon, uBelow, clamp(-dir.y * 4.0, 0.0, 1.0));
    frag = vec4(c, 1.0);
}
