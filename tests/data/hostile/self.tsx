<?xml version="1.0"?>
<tileset firstgid="1" source="../hostile/self.tsx"/>
