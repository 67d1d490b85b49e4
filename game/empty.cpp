// Keeps the layer valid until its first source.
